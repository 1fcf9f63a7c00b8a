/*
 * Converts between UTF-16 units and UTF-8 bytes and replaces substrings in UTF-16 text. Two
 * decoders live here and treat bad input differently: Utf8ToUtf16 mirrors Utf16ToUtf8 unit by unit
 * and drops what it cannot use, while AStringFromCString goes through DecodeOne, which checks each
 * sequence strictly and marks errors with a replacement character. Surrogates are ordinary units
 * to the first and errors to the second, so bytes from Utf16ToUtf8 that hold a surrogate pair come
 * back whole only through Utf8ToUtf16.
 */
#include "base/TextConversion.h"

namespace RTS {

size_t Utf16ToUtf8(std::u16string_view text, std::vector<uint8_t>& out)
{
    out.clear();
    for (char16_t unit : text) {
        if (unit == 0) {
            break;
        }
        if (unit < 0x80) {
            out.push_back(static_cast<uint8_t>(unit));
        } else if (unit < 0x800) {
            // Five high bits, then six low ones: 0xE9 becomes C3 A9.
            out.push_back(static_cast<uint8_t>(0xC0 | ((unit >> 6) & 0x1F)));
            out.push_back(static_cast<uint8_t>(0x80 | (unit & 0x3F)));
        } else {  // each half of a surrogate pair too, on purpose (see the header)
            // Four, six and six bits: the lone high surrogate 0xD83D becomes ED A0 BD, which
            // Utf8ToUtf16 turns back into 0xD83D.
            out.push_back(static_cast<uint8_t>(0xE0 | (unit >> 12)));
            out.push_back(static_cast<uint8_t>(0x80 | ((unit >> 6) & 0x3F)));
            out.push_back(static_cast<uint8_t>(0x80 | (unit & 0x3F)));
        }
    }
    const size_t length = out.size();
    out.push_back(0);
    return length;
}

std::string Utf16ToUtf8String(std::u16string_view text)
{
    std::vector<uint8_t> bytes;
    const size_t length = Utf16ToUtf8(text, bytes);
    return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

size_t Utf8ToUtf16(std::string_view bytes, std::vector<char16_t>& out)
{
    out.clear();
    // The byte at i, or 0 past the end: the end of the view counts as the terminator.
    auto at = [&](size_t i) { return i < bytes.size() ? static_cast<uint8_t>(bytes[i]) : uint8_t{0}; };
    size_t i = 0;
    for (uint8_t lead = at(0); lead != 0; lead = at(i)) {
        if (lead < 0x80) {
            out.push_back(lead);
            i += 1;
        } else if (lead >= 0xC0 && lead <= 0xDF) {
            const uint8_t c1 = at(i + 1);
            if (c1 == 0) {
                break;
            }
            out.push_back(static_cast<char16_t>(((lead & 0x1F) << 6) | (c1 & 0x3F)));
            i += 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            const uint8_t c1 = at(i + 1);
            // The third byte is looked at only when the second is not 0, so a terminator inside
            // the sequence ends the text and nothing behind it is read.
            const uint8_t c2 = c1 == 0 ? 0 : at(i + 2);
            if (c2 == 0) {
                break;
            }
            out.push_back(static_cast<char16_t>(((lead & 0x0F) << 12) | ((c1 & 0x3F) << 6) | (c2 & 0x3F)));
            i += 3;
        } else {
            // Stray continuation bytes and leads from 0xF0 up land here, so a 4-byte sequence
            // vanishes one byte at a time.
            i += 1;
        }
    }
    const size_t length = out.size();
    out.push_back(0);
    return length;
}

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one well-formed UTF-8 sequence at text[i]; returns the code point and advances i, or
// returns U+FFFD and advances one byte when the sequence is ill-formed.
char32_t DecodeOne(const unsigned char* text, size_t& i)
{
    const unsigned char lead = text[i];
    int length = 0;
    char32_t point = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, point = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, point = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, point = lead & 0x07, minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k < length; ++k) {
        const unsigned char next = text[i + k];  // the terminator fails this test before any overrun
        if ((next & 0xC0) != 0x80) {
            // Only the lead is consumed, so the bytes after it are decoded afresh: E2 82 41 gives
            // two U+FFFD and then 'A'.
            ++i;
            return kReplacement;
        }
        point = (point << 6) | (next & 0x3F);
    }
    // The minimum rejects overlong forms: C0 80 decodes to 0, below 0x80.
    if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += static_cast<size_t>(length);
    return point;
}

}  // namespace

std::u16string AStringFromCString(const char* text)
{
    std::u16string result;
    if (text == nullptr) {
        return result;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    // DecodeOne moves i on by at least one byte, so the loop has no step of its own.
    for (size_t i = 0; bytes[i] != 0;) {
        const char32_t point = DecodeOne(bytes, i);
        if (point >= 0x10000) {
            // For U+1F600 the offset is 0xF600, which gives D83D DE00.
            result.push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(point));
        }
    }
    return result;
}

std::u16string ReplaceAll(std::u16string text, std::u16string_view find, std::u16string_view replacement)
{
    // An empty text is found at every position, so the loop below would never end.
    if (find.empty()) {
        return text;
    }
    for (size_t at = text.find(find); at != std::u16string::npos; at = text.find(find, at + replacement.size())) {
        text.replace(at, find.size(), replacement);
    }
    return text;
}

}  // namespace RTS
