#pragma once

#include <cstddef>
#include <cstdint>

// UTF-8 and UTF-16 conversions over counted buffers, for the room-service client's strings.
// Malformed input never stops a conversion: an unpaired surrogate, a byte that cannot start a
// sequence, a sequence cut short, overlong or beyond U+10FFFF each become one U+FFFD.

namespace Cloud::Platform {

// Bytes of the UTF-8 form of `count` UTF-16 units.
size_t utf8Size(const char16_t* units, size_t count);

// Writes the UTF-8 form of `count` units into `out`, whole characters only, stopping before the
// first character that would not fit in `capacity` bytes; returns the bytes written.
size_t encodeUtf8(const char16_t* units, size_t count, uint8_t* out, size_t capacity);

// UTF-16 units of the text held by `count` UTF-8 bytes.
size_t utf16Size(const uint8_t* bytes, size_t count);

// Writes the UTF-16 form of `count` bytes into `out`, whole characters only, stopping before the
// first character that would not fit in `capacity` units; returns the units written.
size_t decodeUtf8(const uint8_t* bytes, size_t count, char16_t* out, size_t capacity);

}  // namespace Cloud::Platform
