#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/TextConversion.h"

namespace Kw::Game {

// An engine text as UTF-8 for a message, up to a NUL it may hold.
inline std::string Utf8Text(const std::u16string& text)
{
    std::vector<uint8_t> bytes;
    const size_t length = RTS::Utf16ToUtf8(text, bytes);
    return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

}  // namespace Kw::Game
