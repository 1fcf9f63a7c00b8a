#pragma once

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/ByteCopy.h"

namespace RTS {

// Appends little-endian values to a growing byte buffer: the one byte format of every file and
// message of the game. Integers, booleans and counts travel as int32 unless a format says otherwise.
class BinaryWriter {
public:
    BinaryWriter() = default;
    BinaryWriter(const BinaryWriter& other);
    BinaryWriter& operator=(const BinaryWriter& other);
    BinaryWriter(BinaryWriter&& other) noexcept;
    BinaryWriter& operator=(BinaryWriter&& other) noexcept;
    // Inline: a destructor out of line would take the writer's address, and then the compiler
    // must assume that growing may touch the writer, storing and reloading its fields on every write.
    ~BinaryWriter() { std::free(start_); }

    void WriteInt32(int32_t value) { Append(value); }
    void WriteUInt32(uint32_t value) { Append(value); }
    void WriteInt16(int16_t value) { Append(value); }
    void WriteUInt8(uint8_t value) { Append(value); }
    void WriteFloat(float value) { Append(value); }
    // An int32 count of UTF-16 units, then the units low byte first.
    void WriteString(std::u16string_view text)
    {
        const auto count = static_cast<int32_t>(text.size());
        uint8_t* at = Extend(4 + 2 * text.size());
        std::memcpy(at, &count, 4);
        CopyBytes(at + 4, reinterpret_cast<const uint8_t*>(text.data()), 2 * text.size());
    }
    // An int32 count, then the bytes.
    void WriteBytes(const std::vector<uint8_t>& bytes);

    // Replaces the file with the buffer through a temporary file, so that a failure part-way
    // never destroys the previous file. True only when every byte reached the disk's file.
    bool SaveToFile(const std::string& path) const;

    // The bytes written so far, where they lie: valid until the next write.
    std::span<const uint8_t> Bytes() const { return {start_, Size()}; }
    // A copy of the bytes written so far.
    std::vector<uint8_t> Data() const { return {start_, start_ + size_}; }

private:
    // The byte format is little-endian, as is every machine this builds for.
    static_assert(std::endian::native == std::endian::little);

    // Stored as a value of its own (unaligned) type rather than through memcpy: a byte store may
    // alias anything, so after it the writer's size would be read back from memory, and a run of
    // writes would wait on each other.
    template <typename T>
    void Append(T value)
    {
        typedef T Unaligned __attribute__((aligned(1)));
        *reinterpret_cast<Unaligned*>(Extend(sizeof(T))) = value;
    }
    // Room for n more bytes at the end.
    uint8_t* Extend(size_t n)
    {
        if (size_ + n > capacity_) [[unlikely]] {
            const Block grown = Grow({start_, capacity_}, size_ + n);
            start_ = grown.start;
            capacity_ = grown.capacity;
        }
        uint8_t* at = start_ + size_;
        size_ += n;
        return at;
    }
    struct Block {
        uint8_t* start;
        size_t capacity;
    };
    // The block grown to hold at least `size` bytes. It takes nothing of the writer, so that the
    // writer's fields can stay in registers over a run of writes.
    [[gnu::cold]] static Block Grow(Block block, size_t size);
    size_t Size() const { return size_; }

    // A block of the C heap, so that growing it may extend it where it lies (realloc) instead of
    // copying it, and no byte is cleared only to be written over. The end is kept as a size, which
    // growing leaves as it is: in a run of writes it is a plain count, one add per write, where an
    // end pointer would be chosen anew after each check for room.
    uint8_t* start_ = nullptr;
    size_t size_ = 0;      // bytes written
    size_t capacity_ = 0;  // bytes the block holds
};

}  // namespace RTS
