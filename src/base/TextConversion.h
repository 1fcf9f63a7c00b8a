#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The framework's small text functions. Engine strings are UTF-16.

namespace RTS {

// Encodes UTF-16 units up to the first 0 unit (or the end of the view) one unit at a time: a
// surrogate pair becomes two 3-byte sequences. A 0 byte is appended and stays in the vector;
// returns the number of bytes before it.
// Unlike the engine core's ToUtf8 (engine/core/impl/Utf.h), which writes real 4-byte UTF-8 for SDL,
// fonts and the file system, this keeps the unit-by-unit form on purpose: a room's password is
// hashed over these bytes, so every peer must make the same ones, and Utf8ToUtf16 reads them back
// unit for unit, a lone surrogate included.
size_t Utf16ToUtf8(std::u16string_view text, std::vector<uint8_t>& out);

// The same as a narrow text, without the terminator (for messages and file names).
std::string Utf16ToUtf8String(std::u16string_view text);

// Decodes 1- to 3-byte sequences up to the first 0 byte (or the end of the view); any other byte
// is skipped by itself and a sequence cut short yields no unit. A 0 unit is appended and stays in
// the vector; returns the number of units before it.
size_t Utf8ToUtf16(std::string_view bytes, std::vector<char16_t>& out);

// The engine string of a narrow text in the system code page, which is UTF-8 here; invalid bytes
// become U+FFFD and characters beyond the BMP become surrogate pairs.
std::u16string AStringFromCString(const char* text);

// Every occurrence of `find` replaced by `replacement`, searching on after each inserted text so
// that it is never searched again. An empty `find` leaves the text as it is.
std::u16string ReplaceAll(std::u16string text, std::u16string_view find, std::u16string_view replacement);

}  // namespace RTS
