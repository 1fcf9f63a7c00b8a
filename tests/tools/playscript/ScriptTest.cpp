// Reading play scripts: typed text becomes SDL-sized text events cut between characters, and the
// lines that type text or host rooms are refused before the run when they cannot work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Script.h"
#include "TypedText.h"

namespace PlayScript {
namespace {

TEST(TypedTextTest, LongTextIsCutBetweenCharactersIntoEventsThatFit)
{
    // 30 ASCII bytes and a 3-byte character: the character would end past byte 31, so it opens
    // the second event whole.
    const std::string ascii(30, 'a');
    const auto events = SplitTypedText(ascii + "部屋");
    ASSERT_TRUE(events);
    EXPECT_EQ(*events, (std::vector<std::string>{ascii, "部屋"}));

    const auto emoji = SplitTypedText("😀😀😀😀😀😀😀😀");  // 4 bytes each
    ASSERT_TRUE(emoji);
    ASSERT_EQ(emoji->size(), 2u);
    EXPECT_EQ((*emoji)[0].size(), 28u);
    EXPECT_EQ((*emoji)[1], "😀");
}

TEST(TypedTextTest, TextThatIsNotUtf8IsRefused)
{
    const std::string cases[] = {
        "",              // nothing to type
        "a\x80",         // a stray continuation byte
        "\xE9\x83",      // a character cut short
        "\xC0\xAF",      // an overlong '/'
        "\xED\xA0\x80",  // a surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
    };
    for (const auto& text : cases) {
        EXPECT_FALSE(SplitTypedText(text)) << testing::PrintToString(text);
    }
}

TEST(ScriptTest, TypeAndHostLinesAreCheckedWhenTheScriptIsRead)
{
    struct Case {
        std::string text;
        bool readable;
    };
    const Case cases[] = {
        {"roomservice\n10 host \"Guest\"\n12 host \"Guest\" \"secret\"\n14 type \"部屋,One\"\n", true},
        {"10 host \"Guest\"\n", false},                    // no room service to host on
        {"roomservice\n10 host \"Guest\" \"\"\n", false},  // an empty password
        {"roomservice\n10 host \"a\" \"b\" \"c\"\n", false},
        {"10 type \"\"\n", false},
        {"10 type \"\xE9\x83\"\n", false},
        {"10 type\n", false},
    };
    for (const auto& [text, readable] : cases) {
        const auto script = Script::Parse(text, "test.play");
        EXPECT_EQ(script.has_value(), readable) << text;
        if (script && readable) {
            EXPECT_TRUE(script->roomService);
            EXPECT_FALSE(script->lines.back().IsCheck());
        }
    }
}

}  // namespace
}  // namespace PlayScript
