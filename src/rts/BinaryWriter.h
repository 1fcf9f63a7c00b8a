#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    virtual ~BinaryWriter() = default;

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
        std::memcpy(at + 4, text.data(), 2 * text.size());
    }
    // An int32 count, then the bytes.
    void WriteBytes(const std::vector<uint8_t>& bytes);

    // Replaces the file with the buffer through a temporary file, so that a failure part-way
    // never destroys the previous file. True only when every byte reached the disk's file.
    bool SaveToFile(const std::string& path) const;

    // The bytes written so far.
    const std::vector<uint8_t>& Data() const
    {
        if (buffer_ == nullptr) return Nothing();
        buffer_->resize(Size());
        limit_ = end_;
        return *buffer_;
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
        if (static_cast<size_t>(limit_ - end_) < n) [[unlikely]] {
            const Grown grown = Grow(buffer_.get(), end_, n);
            if (buffer_ == nullptr) buffer_.reset(grown.buffer);
            end_ = grown.end;
            limit_ = grown.buffer->data() + grown.buffer->size();
        }
        uint8_t* at = end_;
        end_ += n;
        return at;
    }
    struct Grown {
        std::vector<uint8_t>* buffer;
        uint8_t* end;
    };
    // Makes room in the buffer (a new one for none) for n more bytes after `end`. It takes nothing
    // of the writer, so that the writer's pointers can stay in registers over a run of writes.
    static Grown Grow(std::vector<uint8_t>* buffer, const uint8_t* end, size_t n);
    static const std::vector<uint8_t>& Nothing();
    size_t Size() const { return buffer_ != nullptr ? static_cast<size_t>(end_ - buffer_->data()) : 0; }

    // Runs ahead of the bytes written, so that a write is a store and not a resize; Data() trims
    // it to them. Held out of line, as a vector member would keep the whole writer in memory.
    mutable std::unique_ptr<std::vector<uint8_t>> buffer_;
    uint8_t* end_ = nullptr;            // after the last byte written
    mutable uint8_t* limit_ = nullptr;  // the end of the buffer
};

}  // namespace RTS
