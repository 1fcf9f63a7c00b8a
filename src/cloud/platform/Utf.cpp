/*
 * Converts between UTF-16 and UTF-8 by way of single code points. Each direction has a function
 * that measures and one that writes, and both use the same reader, so the measured size is the
 * room that the writer needs. Malformed input never stops a conversion: the reader puts U+FFFD in
 * its place and moves on by at least one unit or byte.
 */
#include "cloud/platform/Utf.h"

namespace Cloud::Platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The code point that starts at units[at]; advances `at` past its one or two units.
char32_t readUtf16(const char16_t* units, size_t count, size_t& at)
{
    const char32_t first = units[at++];
    if (isLowSurrogate(first)) {
        return kReplacement;
    }
    if (!isHighSurrogate(first)) {
        return first;
    }
    // Only the high surrogate is consumed, so the next unit is read for itself: D83D 0041 gives
    // U+FFFD and then 'A'.
    if (at == count || !isLowSurrogate(units[at])) {
        return kReplacement;
    }
    const char32_t second = units[at++];
    // Each half carries 10 bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
}

// The code point that starts at bytes[at]; advances `at` past its sequence, or by one byte when
// that byte does not start a well-formed sequence within `count`.
char32_t readUtf8(const uint8_t* bytes, size_t count, size_t& at)
{
    const uint8_t lead = bytes[at];
    size_t length = 1;
    char32_t point = lead;
    // The lowest point that needs this sequence length; anything below it was encoded too long.
    char32_t smallest = 0;
    if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, point = lead & 0x07, smallest = 0x10000;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, point = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, point = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0x80) {
        ++at;
        return kReplacement;
    }
    // Tested before the loop, so it never reads past the end. The callers keep `at` below `count`,
    // so the subtraction cannot wrap.
    if (length > count - at) {
        ++at;
        return kReplacement;
    }
    for (size_t k = 1; k < length; ++k) {
        const uint8_t next = bytes[at + k];
        if ((next & 0xC0) != 0x80) {
            ++at;
            return kReplacement;
        }
        // Each byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        point = (point << 6) | (next & 0x3F);
    }
    // Refuses E0 80 80 (overlong), ED A0 80 (a surrogate) and F4 90 80 80 (above U+10FFFF), which
    // pass the checks on single bytes. Moving on by one byte makes E0 80 80 three replacements.
    if (point < smallest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        ++at;
        return kReplacement;
    }
    at += length;
    return point;
}

size_t utf8Length(char32_t point)
{
    return point < 0x80 ? 1 : point < 0x800 ? 2 : point < 0x10000 ? 3 : 4;
}

void writeUtf8(char32_t point, uint8_t* out)
{
    const size_t length = utf8Length(point);
    if (length == 1) {
        out[0] = static_cast<uint8_t>(point);
        return;
    }
    // Indexed by the sequence length; entries 0 and 1 are not used.
    static constexpr uint8_t kLeadMarks[] = {0, 0, 0xC0, 0xE0, 0xF0};
    // Filled from the back, because the lowest six bits belong in the last byte; what is left of
    // the point then fits beside the lead mark.
    for (size_t k = length - 1; k > 0; --k) {
        out[k] = static_cast<uint8_t>(0x80 | (point & 0x3F));
        point >>= 6;
    }
    out[0] = static_cast<uint8_t>(kLeadMarks[length] | point);
}

size_t utf16Length(char32_t point) { return point >= 0x10000 ? 2 : 1; }

void writeUtf16(char32_t point, char16_t* out)
{
    if (point < 0x10000) {
        out[0] = static_cast<char16_t>(point);
        return;
    }
    out[0] = static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
    out[1] = static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
}

}  // namespace

size_t utf8Size(const char16_t* units, size_t count)
{
    size_t size = 0;
    for (size_t at = 0; at < count;) {
        size += utf8Length(readUtf16(units, count, at));
    }
    return size;
}

size_t encodeUtf8(const char16_t* units, size_t count, uint8_t* out, size_t capacity)
{
    size_t written = 0;
    for (size_t at = 0; at < count;) {
        const char32_t point = readUtf16(units, count, at);
        // A point is written whole or not at all, so the output never ends inside a sequence.
        // `written` stays within `capacity`, which keeps the subtraction from wrapping.
        if (utf8Length(point) > capacity - written) {
            break;
        }
        writeUtf8(point, out + written);
        written += utf8Length(point);
    }
    return written;
}

size_t utf16Size(const uint8_t* bytes, size_t count)
{
    size_t size = 0;
    for (size_t at = 0; at < count;) {
        size += utf16Length(readUtf8(bytes, count, at));
    }
    return size;
}

size_t decodeUtf8(const uint8_t* bytes, size_t count, char16_t* out, size_t capacity)
{
    size_t written = 0;
    for (size_t at = 0; at < count;) {
        const char32_t point = readUtf8(bytes, count, at);
        // With one unit of room left, a point that needs a surrogate pair ends the output instead
        // of being split.
        if (utf16Length(point) > capacity - written) {
            break;
        }
        writeUtf16(point, out + written);
        written += utf16Length(point);
    }
    return written;
}

}  // namespace Cloud::Platform
