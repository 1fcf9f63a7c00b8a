#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/BinaryReader.h"

// The game-data files come from disk and may be cut short or damaged. This reader reads the byte
// format through RTS::BinaryReader but never past the end: a value that is not wholly there yields
// 0 and marks the reader failed, so a loader can tell a complete file from a short one and stop
// its loops at once instead of counting up to a hostile count.
class CheckedReader {
public:
    explicit CheckedReader(std::span<const uint8_t> bytes) : reader_(bytes.data(), bytes.size()) {}

    int32_t ReadInt32() { return Has(4) ? reader_.ReadInt32() : 0; }
    uint32_t ReadUInt32() { return Has(4) ? reader_.ReadUInt32() : 0; }
    uint8_t ReadUInt8() { return Has(1) ? reader_.ReadUInt8() : 0; }
    float ReadFloat() { return Has(4) ? reader_.ReadFloat() : 0.0f; }
    // An int32 count of UTF-16 units, then the units; a count beyond the data fails the reader.
    std::u16string ReadString();

    // False once any read found too few bytes; stays false.
    bool Ok() const { return ok_; }
    // True when every byte was read and no read fell short.
    bool Complete() const { return ok_ && reader_.IsEmpty(); }
    size_t Remaining() const { return reader_.Remaining(); }

private:
    bool Has(size_t bytes);

    RTS::BinaryReader reader_;
    bool ok_ = true;
};
