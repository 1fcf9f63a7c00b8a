#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/BinaryReader.h"

namespace eng::core {

// Reads our asset formats (".aff", ".aip", ".efk") in the game's byte format, checking before
// every value that the bytes are there: a short or hostile file sets Failed() instead of reading
// zeros, and no count reserves memory beyond what the file holds.
class FormatReader {
public:
    explicit FormatReader(const std::vector<uint8_t>& bytes) : reader_(bytes), remaining_(bytes.size()) {}

    bool Failed() const { return failed_; }
    void Fail() { failed_ = true; }

    int32_t Int32()
    {
        return Take(4) ? reader_.ReadInt32() : 0;
    }
    // An int32 that must lie in [low, high]; outside, the reader fails and gives `low`, so that
    // later arithmetic on the value stays in range.
    int32_t Int32In(int32_t low, int32_t high)
    {
        const int32_t value = Int32();
        if (value < low || value > high) {
            failed_ = true;
            return low;
        }
        return value;
    }
    // A finite float.
    float Float()
    {
        const float value = Take(4) ? reader_.ReadFloat() : 0;
        if (!std::isfinite(value)) {
            failed_ = true;
            return 0;
        }
        return value;
    }
    uint8_t UInt8()
    {
        return Take(1) ? reader_.ReadUInt8() : 0;
    }
    std::u16string String()
    {
        const int32_t units = Int32();
        if (units < 0 || static_cast<size_t>(units) * 2 > remaining_) {
            failed_ = true;
            return {};
        }
        remaining_ -= static_cast<size_t>(units) * 2;
        return ReadUnits(units);
    }
    std::vector<uint8_t> Bytes()
    {
        const int32_t count = Int32();
        if (count < 0 || static_cast<size_t>(count) > remaining_) {
            failed_ = true;
            return {};
        }
        std::vector<uint8_t> bytes(static_cast<size_t>(count));
        for (auto& byte : bytes) {
            byte = reader_.ReadUInt8();
        }
        remaining_ -= bytes.size();
        return bytes;
    }

private:
    bool Take(size_t bytes)
    {
        if (failed_ || remaining_ < bytes) {
            failed_ = true;
            return false;
        }
        remaining_ -= bytes;
        return true;
    }
    std::u16string ReadUnits(int32_t units)
    {
        std::u16string text(static_cast<size_t>(units), u'\0');
        for (auto& unit : text) {
            unit = static_cast<char16_t>(reader_.ReadUInt16());
        }
        return text;
    }

    RTS::BinaryReader reader_;
    size_t remaining_;
    bool failed_ = false;
};

// The four-byte tag at the start of each format, as the int32 the reader sees.
constexpr int32_t FormatTag(char a, char b, char c, char d)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) | (static_cast<uint32_t>(b) << 8) |
                                (static_cast<uint32_t>(c) << 16) | (static_cast<uint32_t>(d) << 24));
}

}  // namespace eng::core
