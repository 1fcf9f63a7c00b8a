#pragma once

#include <bit>
#include <cstring>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace RTS {

// Reads the values of the byte format front to back. Reading past the end is a fault of the data,
// not of the program: it is reported once per reader and yields 0, and a value of which only some
// bytes are left consumes them and yields 0. There is no error flag: each format decides from its
// own counts and versions what a short input means.
class BinaryReader {
public:
    BinaryReader() = default;
    explicit BinaryReader(std::vector<uint8_t> bytes) : data_(std::move(bytes)) {}
    BinaryReader(const uint8_t* bytes, size_t size) : data_(bytes, bytes + size) {}

    // Adds one byte at the end, for callers that fill the reader as bytes arrive.
    void Append(uint8_t byte) { data_.push_back(byte); }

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

    // An int32 count, then the bytes; a count of 0 or less is the empty vector. Missing bytes read
    // as 0 up to a bounded shortfall; a count far beyond the data gives only the bytes left, so a
    // hostile count never reserves memory by itself.
    std::vector<uint8_t> ReadBytes();

    size_t Remaining() const { return data_.size() - position_; }
    bool IsEmpty() const { return Remaining() == 0; }

    // The largest number of missing bytes that ReadBytes fills with zeros.
    static constexpr size_t kMaxZeroFill = 1 << 20;

private:
    // The byte format is little-endian, as is every machine this builds for.
    static_assert(std::endian::native == std::endian::little);

    template <typename T>
    T Read()
    {
        if (Remaining() < sizeof(T)) {
            ReadPastEnd();
            return T{};
        }
        T value;
        std::memcpy(&value, data_.data() + position_, sizeof(T));
        position_ += sizeof(T);
        return value;
    }

    // Consumes what is left, reports the fault and yields 0.
    void ReadPastEnd();
    void ReportExhausted();

    std::vector<uint8_t> data_;
    size_t position_ = 0;
    bool reported_ = false;
};

}  // namespace RTS
