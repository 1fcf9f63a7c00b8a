#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/BinaryReader.h"

namespace KwM::Game::Common {

// Reads a data file that comes from outside the program (a stage file, a conversation script).
// Every value is checked against the bytes left before it is read; the first problem is kept as a
// message, and from then on every read yields 0 so that the caller can finish its loop and report.
class DataFileReader {
public:
    explicit DataFileReader(const std::vector<uint8_t>& bytes) : reader_(bytes) {}

    // `what` names the value in the message when the data ends before it.
    int32_t ReadInt32(const char* what);
    int8_t ReadInt8(const char* what);
    uint8_t ReadUInt8(const char* what);
    // Only finite values: an infinity or NaN fails.
    float ReadFloat(const char* what);
    // An int32 count of UTF-16 units, then the units; a count of 0 or less is the empty string.
    std::u16string ReadString(const char* what);

    // An int32 count of records that take at least `recordBytes` bytes each. A negative count, or
    // one that the bytes left cannot hold, fails and yields 0, so no count reserves memory or loops
    // beyond the data.
    int32_t ReadCount(size_t recordBytes, const char* what);

    // Keeps the first message only; always returns false, for `return in.Fail(...)`.
    bool Fail(const std::string& message);
    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }

    size_t Remaining() const { return reader_.Remaining(); }

private:
    bool Has(size_t bytes, const char* what);

    RTS::BinaryReader reader_;
    std::string error_;
};

}  // namespace KwM::Game::Common
