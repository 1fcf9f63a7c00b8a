/*
 * Holds the bounds check behind each read and the reading of counted strings; one shortfall makes
 * all later checks fail.
 */
#include "data/CheckedReader.h"

bool CheckedReader::Has(size_t bytes)
{
    if (ok_ && reader_.Remaining() >= bytes) {
        return true;
    }
    ok_ = false;
    return false;
}

std::u16string CheckedReader::ReadString()
{
    const int32_t count = ReadInt32();
    // A zero or negative count gives an empty string without failing the reader. Widening before
    // doubling keeps a large count from overflowing int32: 5 units need 10 bytes.
    if (count <= 0 || !Has(2 * static_cast<size_t>(count))) {
        return {};
    }
    std::u16string text(static_cast<size_t>(count), u'\0');
    for (auto& unit : text) {
        unit = static_cast<char16_t>(reader_.ReadUInt16());
    }
    return text;
}
