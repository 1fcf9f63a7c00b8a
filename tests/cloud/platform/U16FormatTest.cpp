/*
 * Checks a printf-like formatter for UTF-16 text: how length modifiers narrow numbers and choose a
 * text's encoding, how width and precision count, and what comes out when arguments do not match.
 */
#include "cloud/platform/U16Format.h"

#include <gtest/gtest.h>

#include <climits>

namespace Cloud::Platform {
namespace {

TEST(U16FormatTest, NumbersFollowPrintfAndTheirLengthModifiers)
{
    // The modifier sets the width a number is cut to: 300 - 256 = 44 for hh, and 40000 - 65536 =
    // -25536 for h.
    EXPECT_EQ(format(u"%hhu", 200), u"200");
    EXPECT_EQ(format(u"%hhu", 300), u"44");
    EXPECT_EQ(format(u"%hd", -32768), u"-32768");
    EXPECT_EQ(format(u"%hd", 40000), u"-25536");
    EXPECT_EQ(format(u"%lld", LLONG_MIN), u"-9223372036854775808");
    EXPECT_EQ(format(u"%d", 3000000000u), u"-1294967296");
    EXPECT_EQ(format(u"%u", -1), u"4294967295");
    EXPECT_EQ(format(u"%f", 0.1f), u"0.100000");
    EXPECT_EQ(format(u"%5u|%03d|%-4d|%X", 42u, 7, 5, 0xF2), u"   42|007|5   |F2");
    EXPECT_EQ(format(u"100%%"), u"100%");
}

TEST(U16FormatTest, TextsTakeTheirEncodingFromTheModifierAndPadByUnits)
{
    EXPECT_EQ(format(u"%ls|%s|%hs", u"\u65E5", u"a", "\xC3\xA9"), u"\u65E5|a|\u00E9");
    EXPECT_EQ(format(u"[%-7ls][%7ls][%.2ls]", u"ERROR", u"\u65E5", u"abc"), u"[ERROR  ][      \u65E5][ab]");
    EXPECT_EQ(format(u"%c%c", u'x', 0x65E5), u"x\u65E5");
}

TEST(U16FormatTest, MismatchedOrMissingArgumentsNeverReadTheWrongThing)
{
    // A missing number prints as 0, while a number given for a text prints as nothing.
    EXPECT_EQ(format(u"%d and %d", 1), u"1 and 0");
    EXPECT_EQ(format(u"%d", u"text"), u"0");
    EXPECT_EQ(format(u"[%ls][%hs]", 5, u"wide"), u"[][]");
    EXPECT_EQ(format(u"%d", 2.9), u"2");
    EXPECT_EQ(format(u"%f", 2), u"2.000000");
    EXPECT_EQ(format(u"cut %"), u"cut ");
    EXPECT_EQ(format(u"%q", 1), u"");
}

}  // namespace
}  // namespace Cloud::Platform
