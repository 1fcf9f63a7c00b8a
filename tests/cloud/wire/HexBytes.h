#pragma once

#include <cstdint>
#include <sstream>
#include <vector>

namespace Cloud::Wire::Testing {

// Bytes written as hexadecimal pairs separated by blanks: "F3 02 E2".
inline std::vector<uint8_t> hex(const char* text)
{
    std::vector<uint8_t> bytes;
    std::istringstream in(text);
    for (unsigned byte = 0; in >> std::hex >> byte;) {
        bytes.push_back(static_cast<uint8_t>(byte));
    }
    return bytes;
}

}  // namespace Cloud::Wire::Testing
