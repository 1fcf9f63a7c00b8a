/*
 * Checks the conversions between UTF-8 and UTF-16, including malformed input and buffers that are
 * too small. Two helpers follow the order callers need: ask for the size, allocate, convert, then
 * trim to the count written. The tables run through them, while the last test calls the converters
 * directly with short buffers.
 */
#include "cloud/platform/Utf.h"

#include <gtest/gtest.h>

#include <string>

namespace Cloud::Platform {
namespace {

std::string toUtf8(const std::u16string& text)
{
    std::string bytes(utf8Size(text.data(), text.size()), '\0');
    // The returned count trims the string, so an estimate larger than the real output leaves no
    // trailing zeros to compare.
    bytes.resize(encodeUtf8(text.data(), text.size(), reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
    return bytes;
}

std::u16string toUtf16(const std::string& bytes)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    std::u16string text(utf16Size(data, bytes.size()), u'\0');
    text.resize(decodeUtf8(data, bytes.size(), text.data(), text.size()));
    return text;
}

TEST(UtfTest, EncodesEveryLengthAndReplacesUnpairedSurrogates)
{
    // An unpaired surrogate becomes U+FFFD, which takes three bytes in UTF-8: EF BF BD.
    const struct {
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {u"abc", "abc"},
        {u"\u00E9", "\xC3\xA9"},
        {u"\u65E5\u672C", "\xE6\x97\xA5\xE6\x9C\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {std::u16string(1, 0xD83D) + u"x", "\xEF\xBF\xBDx"},
        {u"x" + std::u16string(1, 0xDE00), "x\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toUtf8(c.text), c.bytes);
    }
}

TEST(UtfTest, DecodesWellFormedTextAndOneReplacementPerBadByte)
{
    // One literal is split after \x80 because a hex escape would take in the following "a" as
    // another digit. The explicit length of 3 keeps the embedded zero.
    const struct {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xE6\x97\xA5", u"\u65E5"},
        {"\x80" "a", u"\uFFFDa"},                      // a continuation byte where a sequence starts
        {"\xE6\x97", u"\uFFFD\uFFFD"},                 // cut short by the end
        {"\xC0\xAF", u"\uFFFD\uFFFD"},                 // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},       // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toUtf16(c.bytes), c.text);
    }
}

TEST(UtfTest, WritesOnlyWholeCharactersThatFit)
{
    const std::u16string text = u"a\u00E9\U0001F600";
    uint8_t bytes[4] = {};
    // "a" and U+00E9 take 1 + 2 = 3 bytes, leaving one unused.
    EXPECT_EQ(encodeUtf8(text.data(), text.size(), bytes, 4), 3u);  // the 4-byte character does not fit
    char16_t units[2] = {};
    const std::string utf8 = "a\xF0\x9F\x98\x80";
    // After "a" a single unit is left, too little for a surrogate pair, so no half is written.
    EXPECT_EQ(decodeUtf8(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), units, 2), 1u);
}

}  // namespace
}  // namespace Cloud::Platform
