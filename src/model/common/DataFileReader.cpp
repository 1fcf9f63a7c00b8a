/*
 * Reads little pieces of binary data with a bounds check before each one. The first failure is
 * recorded, and from then on Has refuses, so reads return zero or empty without touching the
 * reader. A caller can therefore read several fields in a row and check for failure afterwards.
 */
#include "model/common/DataFileReader.h"

#include <cmath>

namespace KwM::Game::Common {

bool DataFileReader::Has(size_t bytes, const char* what)
{
    if (Failed()) {
        return false;
    }
    if (reader_.Remaining() < bytes) {
        Fail(std::string("the data ends inside ") + what);
        return false;
    }
    return true;
}

int32_t DataFileReader::ReadInt32(const char* what)
{
    return Has(4, what) ? reader_.ReadInt32() : 0;
}

int8_t DataFileReader::ReadInt8(const char* what)
{
    return Has(1, what) ? reader_.ReadInt8() : 0;
}

uint8_t DataFileReader::ReadUInt8(const char* what)
{
    return Has(1, what) ? reader_.ReadUInt8() : 0;
}

float DataFileReader::ReadFloat(const char* what)
{
    if (!Has(4, what)) {
        return 0.0f;
    }
    const float value = reader_.ReadFloat();
    if (!std::isfinite(value)) {
        Fail(std::string(what) + " is not a finite number");
        return 0.0f;
    }
    return value;
}

std::u16string DataFileReader::ReadString(const char* what)
{
    const int32_t count = ReadInt32(what);
    // A count of zero covers a failed read too; a negative one gives an empty string without
    // recording an error. The count is in 16-bit units, so 3 needs 6 bytes, checked before the
    // string is allocated.
    if (count <= 0 || !Has(2 * static_cast<size_t>(count), what)) {
        return {};
    }
    std::u16string text(static_cast<size_t>(count), u'\0');
    for (auto& unit : text) {
        unit = static_cast<char16_t>(reader_.ReadUInt16());
    }
    return text;
}

int32_t DataFileReader::ReadCount(size_t recordBytes, const char* what)
{
    const int32_t count = ReadInt32(what);
    if (Failed()) {
        return 0;
    }
    if (count < 0) {
        Fail(std::string("negative count of ") + what);
        return 0;
    }
    // Dividing avoids an overflowing product: 10 bytes left hold two 4-byte records, so 3 is
    // refused. A record size of 0 skips this limit.
    if (recordBytes != 0 && static_cast<size_t>(count) > reader_.Remaining() / recordBytes) {
        Fail(std::string("the count of ") + what + " (" + std::to_string(count) + ") is more than the data holds");
        return 0;
    }
    return count;
}

bool DataFileReader::Fail(const std::string& message)
{
    // Keeps the first message, the one nearest the cause.
    if (error_.empty()) {
        error_ = message;
    }
    return false;
}

}  // namespace KwM::Game::Common
