#pragma once

#include <string>
#include <string_view>

namespace eng::core {

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD. A surrogate pair becomes one real 4-byte
// sequence, as SDL, the fonts and the file system want; the simulation's RTS::Utf16ToUtf8 writes
// it as two 3-byte sequences instead, on purpose (the bytes of a room's password hash depend on it).
std::string ToUtf8(std::u16string_view text);
std::u16string ToUtf16(std::string_view text);

// Calls `visit(codepoint)` for every character; lone surrogates give U+FFFD.
template <typename Visit>
void ForEachCodepoint(std::u16string_view text, Visit&& visit)
{
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit < 0xE000) {
            unit = 0xFFFD;
        }
        visit(unit);
    }
}

}  // namespace eng::core
