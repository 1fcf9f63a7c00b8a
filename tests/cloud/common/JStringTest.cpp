/*
 * Checks JString, a text of UTF-16 units with an explicit length, and its conversions to and from
 * UTF8String and ANSIString. Positions and lengths count units, searches report -1 for nothing
 * found, and cuts outside the text give an empty text. Several cases pass a string its own buffer,
 * where the source must be read before the buffer is changed or released. PrintTo stays outside
 * the unnamed namespace because the container tests use it too.
 */
#include "cloud/common/ANSIString.h"
#include "cloud/common/JString.h"
#include "cloud/common/UTF8String.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace Cloud::Common {

// Lets failing expectations show the text.
void PrintTo(const JString& text, std::ostream* out)
{
    *out << '"' << std::string(UTF8String(text).cstr()) << '"';
}

namespace {

TEST(JStringTest, TheEmptyStringOwnsOnlyItsTerminatorAndFindsNothing)
{
    const JString empty;
    EXPECT_EQ(empty.length(), 0u);
    EXPECT_EQ(empty.capacity(), 0u);
    ASSERT_NE(empty.cstr(), nullptr);
    EXPECT_EQ(empty.cstr()[0], 0);
    EXPECT_EQ(empty.indexOf(u'a'), -1);
    // Even an empty pattern is not found in the empty text, unlike std::string::find, which would
    // return 0.
    EXPECT_EQ(empty.indexOf(JString()), -1);
    EXPECT_EQ(empty.indexOf('a'), -1);
    EXPECT_EQ(empty.lastIndexOf('a', 0), -1);
    // The casts choose the overload; each pointer type must accept null as the empty text.
    EXPECT_EQ(JString(static_cast<const char16_t*>(nullptr)), empty);
    EXPECT_EQ(JString(static_cast<const char*>(nullptr)), empty);
}

TEST(JStringTest, CutsOutsideTheTextGiveTheEmptyText)
{
    const JString letters(u"abcdefgh");
    // The two bounds may come in either order and the end is exclusive, so (5, 2) and (2, 5) both
    // give units 2 to 4. A bound past the length 8 empties the result instead of being clipped.
    const struct {
        unsigned a, b;
        const char16_t* expected;
    } substrings[] = {{5, 2, u"cde"}, {2, 5, u"cde"}, {2, 9, u""}, {8, 8, u""}, {0, 8, u"abcdefgh"}};
    for (const auto& c : substrings) {
        EXPECT_EQ(letters.substring(c.a, c.b), JString(c.expected)) << c.a << "," << c.b;
    }
    EXPECT_EQ(letters.substring(8), JString());
    EXPECT_EQ(letters.substring(6), JString(u"gh"));

    const JString abcd(u"abcd");
    // A range that runs past the end gives the empty text, not the part before it: 3 + 2 exceeds
    // 4, so "abc" is not kept. Start 4 with count 0 is still inside, start 5 is not.
    const struct {
        unsigned start, count;
        const char16_t* expected;
    } deletions[] = {{1, 2, u"ad"}, {3, 2, u""}, {0, 4, u""}, {0, 0, u"abcd"}, {4, 0, u"abcd"}, {5, 0, u""}};
    for (const auto& c : deletions) {
        EXPECT_EQ(abcd.deleteChars(c.start, c.count), JString(c.expected)) << c.start << "," << c.count;
    }
}

TEST(JStringTest, SearchesCountUnitsFromZero)
{
    const JString path(u"a/b/c");
    EXPECT_EQ(path.indexOf('/'), 1);
    EXPECT_EQ(path.indexOf(JString(u"b/c")), 2);
    EXPECT_EQ(path.indexOf(JString(u"x")), -1);
    // The search runs backwards from the given index, which counts as searched. An index equal to
    // the length 5 is outside and finds nothing, rather than being moved to the last unit.
    EXPECT_EQ(path.lastIndexOf('/', 4), 3);
    EXPECT_EQ(path.lastIndexOf('/', 2), 1);
    EXPECT_EQ(path.lastIndexOf('/', 5), -1);
    // A byte is widened with its sign, as an 8-bit character would be.
    EXPECT_EQ(JString(u"x\uFFE9").indexOf('\xE9'), 1);
}

TEST(JStringTest, ReplacesEveryOccurrenceLeftToRight)
{
    EXPECT_EQ(JString(u"class A<class B>").replace(u"class ", u""), JString(u"A<B>"));
    // The search resumes behind the match at 0, so the single "a" left over stays.
    EXPECT_EQ(JString(u"aaa").replace(u"aa", u"b"), JString(u"ba"));
    EXPECT_EQ(JString(u"abc").replace(u"", u"x"), JString(u"abc"));
}

TEST(JStringTest, NumbersTakeTheirPrintfText)
{
    JString text;
    EXPECT_EQ(text = static_cast<short>(-32768), JString(u"-32768"));
    EXPECT_EQ(text = LLONG_MIN, JString(u"-9223372036854775808"));
    EXPECT_EQ(text = static_cast<unsigned char>(200), JString(u"200"));
    EXPECT_EQ(text = static_cast<unsigned short>(65535), JString(u"65535"));
    EXPECT_EQ(text = 4294967295u, JString(u"4294967295"));
    EXPECT_EQ(text = 2.5, JString(u"2.500000"));
    EXPECT_EQ(text = true, JString(u"true"));
    // The longer number text before it left more room, yet assignment ends with a capacity of
    // exactly 4.
    EXPECT_EQ(text.capacity(), text.length());
    text = u"x";
    text += 0.1f;
    text += false;
    text += -7;
    text += static_cast<long long>(1) << 40;
    EXPECT_EQ(text, JString(u"x0.100000false-71099511627776"));
    // Texts longer than their temporary buffer are cut to it.
    EXPECT_EQ((text = 1e300).length(), 59u);
    // In full, 1e30f needs 31 digits, a point and 6 decimals, 38 units, of which 29 stay; 1e300
    // needs 308 and keeps 59.
    EXPECT_EQ((text = 1e30f).length(), 29u);
}

TEST(JStringTest, AppendingGrowsToExactlyTheNewLength)
{
    JString text(u"abc");
    text += text;
    EXPECT_EQ(text, JString(u"abcabc"));
    EXPECT_EQ(text.capacity(), 6u);

    JString roomy(10);
    roomy += u"abc";
    roomy += roomy;
    EXPECT_EQ(roomy, JString(u"abcabc"));
    EXPECT_EQ(roomy.capacity(), 10u);
    // The source is the last two units of the string itself, and appending overwrites the
    // terminator behind them. The copy must therefore go by the count 2 and not look for the end
    // of the text.
    roomy.append(roomy.cstr() + 4, 2);
    EXPECT_EQ(roomy, JString(u"abcabcbc"));

    EXPECT_EQ(JString(u"ab") + JString(u"c") + u"d" + 5 + static_cast<unsigned char>(6), JString(u"abcd56"));
    EXPECT_EQ(u"x" + JString(u"y"), JString(u"xy"));

    JString self(u"abc");
    self = self;
    // The source points into the buffer being assigned to, so its units must be copied before that
    // buffer is released or overwritten.
    self = self.cstr() + 1;
    EXPECT_EQ(self, JString(u"bc"));
}

TEST(JStringTest, EqualityIsByUnits)
{
    EXPECT_EQ(JString(u"ab"), JString(u"ab"));
    EXPECT_NE(JString(u"ab"), JString(u"abc"));
    EXPECT_NE(JString(u"\u00E9"), JString(u"e\u0301"));
    // The explicit length keeps the zero unit inside the text, and comparison must go on past it
    // to find the difference at index 2.
    EXPECT_NE(JString(u"a\0b", 3), JString(u"a\0c", 3));
}

TEST(JStringTest, ToIntReadsLikeAtoiWithinTheRangeOfInt)
{
    // Leading blanks and a sign are accepted and reading stops at the first other character.
    // Values out of range are held at the limits of int, where atoi promises nothing.
    const struct {
        const char16_t* text;
        int value;
    } cases[] = {{u" 42abc", 42}, {u"abc", 0}, {u"-17", -17}, {u"+5", 5},
                 {u"99999999999", INT_MAX}, {u"-99999999999", INT_MIN}, {u"", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(JString(c.text).toInt(), c.value);
    }
}

TEST(JStringTest, UTF8FormsCountCharactersAndBytes)
{
    const UTF8String outside(JString(u"\U0001F600"));
    EXPECT_EQ(outside.length(), 1u);
    EXPECT_EQ(outside.size(), 4u);
    EXPECT_EQ(outside.JStringRepresentation(), JString(u"\U0001F600"));

    const UTF8String mixed(JString(u"a\u00E9\u65E5"));
    EXPECT_EQ(mixed.length(), 3u);
    EXPECT_EQ(mixed.size(), 6u);
    EXPECT_STREQ(mixed.cstr(), "a\xC3\xA9\xE6\x97\xA5");
    EXPECT_EQ(JString("a\xC3\xA9\xE6\x97\xA5"), JString(u"a\u00E9\u65E5"));

    // A lead byte promising more bytes than there are counts only the bytes that exist.
    const UTF8String cut("\xF0");
    EXPECT_EQ(cut.length(), 1u);
    EXPECT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut.JStringRepresentation(), JString(u"\uFFFD"));
    EXPECT_EQ(UTF8String(static_cast<const char*>(nullptr)).size(), 0u);
}

TEST(JStringTest, TheUTF8CountingFunctionsStayWithinTheirBytes)
{
    const char bytes[] = "a\xC3\xA9\x80\xF0\x9F\x98\x80";  // a, é, a stray continuation byte, U+1F600
    // The characters start at bytes 0, 1, 3 and 4; the stray byte counts as one of its own.
    EXPECT_EQ(countUTF8Characters(bytes, 8), 4u);
    EXPECT_EQ(countUTF8Characters(bytes, 5), 4u);  // the last sequence starts within 5 bytes
    EXPECT_EQ(sizeOfUTF8Characters(bytes, 8, 2), 3u);
    // Nine characters are asked for but the bytes end first, so the answer is held at 5, inside
    // the last sequence.
    EXPECT_EQ(sizeOfUTF8Characters(bytes, 5, 9), 5u);
    // One unit each for the first three characters and a surrogate pair for U+1F600 make 5.
    EXPECT_EQ(maxUTF16Units(bytes, 8), 5u);
}

TEST(JStringTest, CodePageFormsHoldOneBytePerUnit)
{
    const ANSIString host(JString(u"example.org:5055"));
    EXPECT_STREQ(host.cstr(), "example.org:5055");
    EXPECT_EQ(host.size(), 16u);
    EXPECT_EQ(JString(u"5055").ANSIRepresentation().JStringRepresentation(), JString(u"5055"));
    // Wider characters keep only what fits, whole, and the terminator.
    const ANSIString wide(u"a\u00E9");
    // Two units give room for two bytes; "a" takes one and the two-byte form of the next character
    // no longer fits.
    EXPECT_EQ(wide.size(), 1u);
    EXPECT_STREQ(wide.cstr(), "a");
    EXPECT_EQ(ANSIString("\xC3\xA9").JStringRepresentation(), JString(u"\u00E9"));
}

TEST(JStringTest, PrintsInQuotationMarks)
{
    JString out(u"x=");
    JString(u"ab").toString(out);
    EXPECT_EQ(out, JString(u"x=\"ab\""));
    // The string is both source and target, so its length must be fixed before the opening
    // quotation mark is added. Inner marks are not escaped.
    out.toString(out, true);
    EXPECT_EQ(out, JString(u"x=\"ab\"\"x=\"ab\"\""));
    EXPECT_EQ(JString().typeToString(), JString(u"(JString)"));
    EXPECT_EQ(UTF8String(JString(u"q")).toString(), JString(u"q"));
    EXPECT_EQ(UTF8String().typeToString(), JString(u"(UTF8String)"));
}

}  // namespace
}  // namespace Cloud::Common
