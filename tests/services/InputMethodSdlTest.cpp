#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "InputMethodTestSupport.h"
#include "services/InputMethodSdl.h"
#include "services/InputMethodText.h"

namespace vrl::InputMethod::test {
namespace {

// An enabled input method and the desktop text input it uses.
class InputMethodSdlTest : public ::testing::Test {
protected:
    void SetUp() override { method.SetEnabled(true); }

    // Offers the events in order; true when every one was taken.
    bool Feed(std::initializer_list<eng::TextEvent> events)
    {
        bool allTaken = true;
        for (const eng::TextEvent& event : events) {
            allTaken = method.OnWindowEvent(event) && allTaken;
        }
        return allTaken;
    }

    std::vector<int32_t> Attributes() const
    {
        std::vector<int32_t> attributes;
        for (int32_t i = 0; i < method.GetAttributeCount(); ++i) {
            attributes.push_back(method.GetAttribute(i));
        }
        return attributes;
    }

    std::vector<int32_t> Clauses() const
    {
        std::vector<int32_t> clauses;
        for (int32_t i = 0; method.GetClause(i) != -1; ++i) {
            clauses.push_back(method.GetClause(i));
        }
        return clauses;
    }

    RecordingTextInput desktop;
    InputMethodSdl method{desktop};
};

TEST_F(InputMethodSdlTest, TypedTextIsAppendedAndBackspaceIsPassedOn)
{
    EXPECT_TRUE(Feed({TextInputEvent("a"), TextInputEvent("A"), TextInputEvent("1"), TextInputEvent("!"),
                      TextInputEvent(" ")}));
    EXPECT_EQ(method.GetText(), u"aA1! ");
    EXPECT_EQ(method.GetCursor(), 5);
    // Backspace edits, but the key stays the game's too.
    EXPECT_FALSE(Feed({BackspaceEvent()}));
    EXPECT_EQ(method.GetText(), u"aA1!");
    // Text that is not UTF-8 arrives as replacement characters, never as broken units.
    Feed({TextInputEvent("\xff\xe3\x81")});
    EXPECT_EQ(method.GetText(), u"aA1!\uFFFD\uFFFD\uFFFD");  // one per byte that starts nothing whole
}

TEST_F(InputMethodSdlTest, BackspaceRemovesWholeCharacters)
{
    Feed({BackspaceEvent()});
    EXPECT_EQ(method.GetText(), u"");

    method.SetText(u"abc");
    Feed({BackspaceEvent()});
    EXPECT_EQ(method.GetText(), u"ab");
    EXPECT_EQ(method.GetCursor(), 2);

    // U+1F600 is a surrogate pair: one Backspace removes both units.
    Feed({TextInputEvent("\xf0\x9f\x98\x80")});
    ASSERT_EQ(method.GetText(), u"ab\U0001F600");
    Feed({BackspaceEvent()});
    EXPECT_EQ(method.GetText(), u"ab");
    EXPECT_EQ(method.GetCursor(), 2);
}

TEST_F(InputMethodSdlTest, BackspaceDuringACompositionIsTheDesktopInputMethods)
{
    method.SetText(u"ab");
    Feed({EditingEvent("\xe3\x81\x8b"), BackspaceEvent()});
    EXPECT_EQ(method.GetText(), u"ab");
    EXPECT_TRUE(method.IsOpen());
}

TEST_F(InputMethodSdlTest, CompositionCarriesTheClauseBeingConverted)
{
    // "にほんご" while typing: a cursor only, every character thinly underlined.
    EXPECT_TRUE(Feed({EditingEvent("\xe3\x81\xab\xe3\x81\xbb\xe3\x82\x93\xe3\x81\x94", 4, 0)}));
    EXPECT_TRUE(method.IsComposing());
    EXPECT_EQ(method.GetCompositionText(), u"にほんご");
    EXPECT_EQ(Attributes(), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(Clauses(), (std::vector<int32_t>{0, 4}));
    EXPECT_EQ(method.GetAttribute(4), 4);

    // "日本語" with its second and third character being converted.
    Feed({EditingEvent("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", 1, 2)});
    EXPECT_EQ(method.GetCompositionText(), u"日本語");
    EXPECT_EQ(Attributes(), (std::vector<int32_t>{0, 1, 1}));
    EXPECT_EQ(Clauses(), (std::vector<int32_t>{0, 1, 3}));

    // The desktop counts characters: after a surrogate pair the clause starts at unit 2.
    Feed({EditingEvent("\xf0\x9f\x98\x80\xe3\x81\x82\xe3\x81\x84", 1, 2)});
    EXPECT_EQ(Attributes(), (std::vector<int32_t>{0, 0, 1, 1}));

    // Out-of-range clauses are held to the composition.
    Feed({EditingEvent("ab", -3, 99)});
    EXPECT_EQ(Attributes(), (std::vector<int32_t>{1, 1}));

    // An empty composition ends it; the text was never touched.
    Feed({EditingEvent("")});
    EXPECT_FALSE(method.IsComposing());
    EXPECT_EQ(method.GetAttributeCount(), 0);
    EXPECT_EQ(method.GetClause(0), -1);
    EXPECT_EQ(method.GetText(), u"");
}

TEST_F(InputMethodSdlTest, CompositionResultIsAppendedAtTheEnd)
{
    method.SetText(u"ab");
    method.SetCursor(0);
    EXPECT_EQ(method.GetCursor(), 0);
    Feed({EditingEvent("\xe3\x81\x8b\xe3\x81\xaa"), TextInputEvent("\xe4\xbb\xae\xe5\x90\x8d")});
    EXPECT_EQ(method.GetText(), u"ab仮名");
    EXPECT_EQ(method.GetCursor(), 4);
    EXPECT_FALSE(method.IsComposing());
}

TEST_F(InputMethodSdlTest, LengthLimitHoldsForTypedComposedAndGivenText)
{
    struct Case {
        const char* name;
        int32_t limit;
        std::u16string before;
        const char* typed;
        std::u16string after;
    };
    const Case cases[] = {
        {"typed", 8, u"", "abcdefghij", u"abcdefgh"},
        {"composed", 4, u"ab", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", u"ab日本"},
        {"pair that does not fit", 3, u"ab", "\xf0\x9f\x98\x80" "c", u"ab"},
        {"full", 2, u"ab", "c", u"ab"},
        {"nothing allowed", 0, u"", "a", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        method.SetMaxLength(c.limit);
        method.SetText(c.before);
        Feed({EditingEvent("x"), TextInputEvent(c.typed)});
        EXPECT_EQ(method.GetText(), c.after);
        EXPECT_EQ(method.GetCursor(), static_cast<int32_t>(c.after.size()));
    }

    // Given text is cut too, never inside a pair, and a lower limit cuts the text held.
    method.SetMaxLength(3);
    EXPECT_EQ(method.SetText(u"a\U0001F600\U0001F600"), 3);
    EXPECT_EQ(method.SetText(u"ab\U0001F600"), 2);
    method.SetMaxLength(20);
    method.SetText(u"room name");
    method.SetMaxLength(4);
    EXPECT_EQ(method.GetText(), u"room");
    EXPECT_EQ(method.GetCursor(), 4);
}

TEST_F(InputMethodSdlTest, GivenTextLosesLoneSurrogatesAndCursorKeepsPairsWhole)
{
    EXPECT_EQ(method.SetText(u"a\xD800" u"b\xDC00" u"c\U0001F600"), 5);
    EXPECT_EQ(method.GetText(), u"abc\U0001F600");
    EXPECT_FALSE(method.SetCursor(4));  // inside the pair: put before it
    EXPECT_EQ(method.GetCursor(), 3);
    EXPECT_FALSE(method.SetCursor(6));  // beyond the text: nothing
    EXPECT_EQ(method.GetCursor(), 3);
}

TEST_F(InputMethodSdlTest, DisabledInputMethodTakesAndChangesNothing)
{
    method.SetText(u"ab");
    method.SetEnabled(false);
    EXPECT_EQ(desktop.takers, 0);

    EXPECT_FALSE(method.OnWindowEvent(TextInputEvent("c")));
    EXPECT_FALSE(method.OnWindowEvent(EditingEvent("d")));
    EXPECT_FALSE(method.OnWindowEvent(BackspaceEvent()));
    EXPECT_EQ(method.GetText(), u"ab");
    EXPECT_FALSE(method.IsComposing());

    method.SetCompositionArea({1, 2, 3, 4});
    EXPECT_TRUE(desktop.areas.empty());  // only an input method taking text places the window
}

// Switching the input method off or closing it keeps what was composed as typed text, as far as
// the length allows, and the desktop forgets the composition so that it does not come again.
TEST_F(InputMethodSdlTest, SwitchingOffOrClosingCompletesTheComposition)
{
    struct Case {
        const char* what;
        std::function<void(InputMethodSdl&)> end;
        int32_t maxLength;
        std::u16string text;
    };
    const Case cases[] = {
        {"switched off", [](InputMethodSdl& m) { m.SetEnabled(false); }, 16, u"abかき"},
        {"closed", [](InputMethodSdl& m) { EXPECT_TRUE(m.SetOpenStatus(false)); }, 16, u"abかき"},
        {"switched off, one place left", [](InputMethodSdl& m) { m.SetEnabled(false); }, 3, u"abか"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingTextInput ownDesktop;
        InputMethodSdl own{ownDesktop};
        own.SetEnabled(true);
        own.SetMaxLength(c.maxLength);
        own.SetText(u"ab");
        EXPECT_TRUE(own.OnWindowEvent(EditingEvent("\xe3\x81\x8b\xe3\x81\x8d")));
        ASSERT_TRUE(own.IsComposing());
        c.end(own);
        EXPECT_FALSE(own.IsComposing());
        EXPECT_EQ(own.GetText(), c.text);
        EXPECT_EQ(own.GetCursor(), static_cast<int32_t>(c.text.size()));
        EXPECT_EQ(ownDesktop.clears, 1);
    }
}

TEST_F(InputMethodSdlTest, DesktopTextInputIsOnWhileEnabled)
{
    EXPECT_EQ(desktop.takers, 1);
    method.SetEnabled(true);
    EXPECT_EQ(desktop.takers, 1);
    method.SetCompositionArea({10, 20, 30, 22});
    ASSERT_EQ(desktop.areas.size(), 1u);
    EXPECT_EQ(desktop.areas[0].X, 10);
    {
        InputMethodSdl other(desktop);
        other.SetEnabled(true);
        EXPECT_EQ(desktop.takers, 2);
    }
    EXPECT_EQ(desktop.takers, 1);  // an input method going away enabled lets go too

    EXPECT_FALSE(method.SetOpenStatus(true));
    Feed({EditingEvent("\xe3\x81\x8b")});
    EXPECT_TRUE(method.SetOpenStatus(false));
    EXPECT_FALSE(method.IsComposing());
    EXPECT_EQ(desktop.clears, 1);
}

TEST(InputMethodTextTest, WholeCharacterHelpersRespectPairs)
{
    const std::u16string text = u"a\U0001F600b";  // units: a, high, low, b
    EXPECT_TRUE(IsWholeUtf16(text));
    EXPECT_FALSE(IsWholeUtf16(u"a\xD800"));
    EXPECT_FALSE(IsWholeUtf16(u"\xDC00" u"a"));
    EXPECT_EQ(PrefixThatFits(text, 2), 1u);
    EXPECT_EQ(PrefixThatFits(text, 3), 3u);
    EXPECT_EQ(LastCharacterStart(u"a\U0001F600"), 1u);
    EXPECT_EQ(LastCharacterStart(u"\xDC00"), 0u);
    EXPECT_EQ(UnitsOfCharacters(text, 2), 3u);
    EXPECT_EQ(UnitsOfCharacters(text, -1), 0u);
    EXPECT_EQ(UnitsOfCharacters(text, 99), 4u);
}

}  // namespace
}  // namespace vrl::InputMethod::test
