#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/ByteCopy.h"

namespace RTS {

// Reads the values of the byte format front to back. Reading past the end is a fault of the data,
// not of the program: it is reported once per reader and yields 0, and a value of which only some
// bytes are left consumes them and yields 0. There is no error flag: each format decides from its
// own counts and versions what a short input means.
class BinaryReader {
public:
    BinaryReader() = default;
    explicit BinaryReader(std::vector<uint8_t> bytes) : owned_(std::make_unique<std::vector<uint8_t>>(std::move(bytes)))
    {
        View(*owned_, 0);
    }
    BinaryReader(const uint8_t* bytes, size_t size) : BinaryReader(std::vector<uint8_t>(bytes, bytes + size)) {}
    // Reads bytes where they lie, without a copy: they must stay there, unchanged, while the reader
    // reads them (a decoder reading a message or file that its caller holds).
    static BinaryReader Over(std::span<const uint8_t> bytes)
    {
        BinaryReader reader;
        reader.View(bytes, 0);
        return reader;
    }
    static BinaryReader Over(std::vector<uint8_t>&& bytes) = delete;  // they would be gone at once

    BinaryReader(const BinaryReader& other);
    BinaryReader& operator=(const BinaryReader& other);
    BinaryReader(BinaryReader&& other) noexcept;
    BinaryReader& operator=(BinaryReader&& other) noexcept;
    ~BinaryReader() = default;

    // Adds one byte at the end, for callers that fill the reader as bytes arrive.
    void Append(uint8_t byte);

    int32_t ReadInt32() { return Read<int32_t>(); }
    uint32_t ReadUInt32() { return Read<uint32_t>(); }
    int16_t ReadInt16() { return Read<int16_t>(); }
    uint16_t ReadUInt16() { return Read<uint16_t>(); }
    int8_t ReadInt8() { return Read<int8_t>(); }
    uint8_t ReadUInt8() { return Read<uint8_t>(); }
    float ReadFloat() { return Read<float>(); }

    // An int32 count of UTF-16 units, then the units; a count of 0 or less is the empty string.
    // Data ending inside the string yields the whole units that are left.
    std::u16string ReadString();
    // The same into a string the caller keeps, whose storage is reused.
    void ReadString(std::u16string& text)
    {
        const int32_t count = ReadInt32();
        const size_t wanted = count > 0 ? static_cast<size_t>(count) : 0;
        const size_t units = std::min(wanted, Remaining() / 2);
        text.resize(units);
        CopyBytes(reinterpret_cast<uint8_t*>(text.data()), Next(), 2 * units);
        next_ += 2 * units;
        if (units < wanted) ReadPastEnd();  // a lone byte of a unit is dropped
    }

    // An int32 count, then the bytes; a count of 0 or less is the empty vector. Missing bytes read
    // as 0 up to a bounded shortfall; a count far beyond the data gives only the bytes left, so a
    // hostile count never reserves memory by itself.
    std::vector<uint8_t> ReadBytes();

    size_t Remaining() const { return next_ < end_ ? end_ - next_ : 0; }
    bool IsEmpty() const { return Remaining() == 0; }

    // The largest number of missing bytes that ReadBytes fills with zeros.
    static constexpr size_t kMaxZeroFill = 1 << 20;

private:
    // The byte format is little-endian, as is every machine this builds for.
    static_assert(std::endian::native == std::endian::little);

    template <typename T>
    T Read()
    {
        // The position moves on whether or not the value is there, so that in a loop of reads it
        // is a plain count, one add per read, rather than a value chosen after each check.
        const uintptr_t at = next_;
        next_ = at + sizeof(T);
        if (next_ > end_) [[unlikely]] {
            reported_ = ReportExhausted(reported_);
            return T{};
        }
        T value;
        std::memcpy(&value, reinterpret_cast<const uint8_t*>(at), sizeof(T));
        return value;
    }

    const uint8_t* Next() const { return reinterpret_cast<const uint8_t*>(next_); }
    // Reads bytes from the offset on.
    void View(std::span<const uint8_t> bytes, size_t offset)
    {
        start_ = reinterpret_cast<uintptr_t>(bytes.data());
        next_ = start_ + offset;
        end_ = start_ + bytes.size();
    }
    size_t Offset() const { return next_ - start_; }
    bool OwnsBytes() const { return owned_ != nullptr && start_ == reinterpret_cast<uintptr_t>(owned_->data()); }
    // Consumes what is left and reports the fault.
    void ReadPastEnd()
    {
        next_ = end_;
        reported_ = ReportExhausted(reported_);
    }
    // Reports a read past the end unless the reader already did; true. The reader does not pass
    // itself, so that a loop of reads can keep its position in a register.
    [[gnu::cold]] static bool ReportExhausted(bool reported);

    // The bytes when the reader keeps its own copy. Held out of line: a vector member would keep
    // the whole reader in memory, and a loop of reads would store its position after every read.
    std::unique_ptr<std::vector<uint8_t>> owned_;
    uintptr_t start_ = 0;
    uintptr_t next_ = 0;  // past end_ once a value was read past the end
    uintptr_t end_ = 0;
    bool reported_ = false;
};

}  // namespace RTS
