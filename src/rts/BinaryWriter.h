#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace RTS {

// Appends little-endian values to a growing byte buffer: the one byte format of every file and
// message of the game. Integers, booleans and counts travel as int32 unless a format says otherwise.
class BinaryWriter {
public:
    virtual ~BinaryWriter() = default;

    void WriteInt32(int32_t value) { Append(value); }
    void WriteUInt32(uint32_t value) { Append(value); }
    void WriteInt16(int16_t value) { Append(value); }
    void WriteUInt8(uint8_t value) { Append(value); }
    void WriteFloat(float value) { Append(value); }
    // An int32 count of UTF-16 units, then the units low byte first.
    void WriteString(std::u16string_view text);
    // An int32 count, then the bytes.
    void WriteBytes(const std::vector<uint8_t>& bytes);

    // Replaces the file with the buffer through a temporary file, so that a failure part-way
    // never destroys the previous file. True only when every byte reached the disk's file.
    bool SaveToFile(const std::string& path) const;

    // The bytes written so far.
    const std::vector<uint8_t>& Data() const
    {
        buffer_.resize(size_);
        return buffer_;
    }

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
        if (buffer_.size() - size_ < n) Grow(n);
        uint8_t* at = buffer_.data() + size_;
        size_ += n;
        return at;
    }
    void Grow(size_t n);

    // Runs ahead of the bytes written, so that a write is a store and not a resize; Data() trims
    // it to them.
    mutable std::vector<uint8_t> buffer_;
    size_t size_ = 0;
};

}  // namespace RTS
