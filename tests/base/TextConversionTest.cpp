/*
 * Runs the text conversions on fixed inputs and compares whole results. The two table-driven tests
 * check both the filled vector and the returned length, which leaves out the terminator; the
 * others compare returned strings.
 */
#include <gtest/gtest.h>

#include "base/TextConversion.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Units = std::vector<char16_t>;

TEST(Utf16ToUtf8, EncodesEachUnitAndKeepsTheTerminator)
{
    struct Case {
        std::u16string text;
        Bytes expected;
        size_t length;
    };
    const Case cases[] = {
        {u"", {0x00}, 0},
        {u"A", {0x41, 0x00}, 1},
        {u"\u00E9", {0xC3, 0xA9, 0x00}, 2},
        {u"\u3042", {0xE3, 0x81, 0x82, 0x00}, 3},
        // A surrogate pair becomes two 3-byte sequences, not one 4-byte sequence.
        {u"\xD83D\xDE00", {0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80, 0x00}, 6},
        {std::u16string(u"a\0b", 3), {0x61, 0x00}, 1},
    };
    for (const auto& c : cases) {
        // The vector starts with junk, so a case passes only if the conversion replaces the old
        // contents instead of appending.
        Bytes out{9, 9};
        EXPECT_EQ(RTS::Utf16ToUtf8(c.text, out), c.length);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(Utf8ToUtf16, DecodesUpToTheTerminatorAndSkipsStrayBytes)
{
    struct Case {
        std::string bytes;
        Units expected;
        size_t length;
    };
    // Some literals are split because a hex escape would otherwise take the following a or b as
    // another digit.
    const Case cases[] = {
        {"\xE3\x81\x82", {0x3042, 0}, 1},
        {"\xC3\xA9z", {0xE9, u'z', 0}, 2},
        {"\x80" "a\xF0" "b", {u'a', u'b', 0}, 2},
        // A sequence cut short by the terminator yields nothing, and nothing after it is read.
        {std::string("a\xE3\x81\0\x41", 5), {u'a', 0}, 1},
        {std::string("\xC3\0\x41", 3), {0}, 0},
        {"", {0}, 0},
    };
    for (const auto& c : cases) {
        Units out{7};
        EXPECT_EQ(RTS::Utf8ToUtf16(c.bytes, out), c.length);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(AStringFromCString, DecodesUtf8AndReplacesInvalidBytes)
{
    EXPECT_EQ(RTS::AStringFromCString("クエルミアガード"), u"クエルミアガード");
    EXPECT_EQ(RTS::AStringFromCString("\xF0\x9F\x98\x80"), u"\xD83D\xDE00");
    // Here invalid bytes are replaced, not dropped: FF gives one U+FFFD, while C0 80 and the
    // cut-short E3 81 give one for each byte.
    EXPECT_EQ(RTS::AStringFromCString("a\xFF" "b\xC0\x80" "c\xE3\x81"), u"a\uFFFDb\uFFFD\uFFFDc\uFFFD\uFFFD");
    EXPECT_EQ(RTS::AStringFromCString(nullptr), u"");
}

TEST(ReplaceAll, ReplacesEveryOccurrenceWithoutRescanningInsertedText)
{
    EXPECT_EQ(RTS::ReplaceAll(u"a#b#", u"#", u"12"), u"a12b12");
    // The inserted text contains the pattern, so searching it again would never finish.
    EXPECT_EQ(RTS::ReplaceAll(u"a#b#", u"#", u"#x"), u"a#xb#x");
    EXPECT_EQ(RTS::ReplaceAll(u"##", u"#", u""), u"");
    EXPECT_EQ(RTS::ReplaceAll(u"abc", u"", u"x"), u"abc");
}

}  // namespace
