#include <gtest/gtest.h>

#include "InputMethodTestSupport.h"
#include "services/InputMethodHandlers.h"

namespace vrl::InputMethod::test {
namespace {

// Two listed input methods, the first made first.
class InputMethodHandlersTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        RemoveWindowMessageHandler(first.get());
        RemoveWindowMessageHandler(second.get());
    }

    void List()
    {
        AddWindowMessageHandler(first);
        AddWindowMessageHandler(second);
    }

    RecordingTextInput desktop;
    std::shared_ptr<InputMethodSdl> first = std::make_shared<InputMethodSdl>(desktop);
    std::shared_ptr<InputMethodSdl> second = std::make_shared<InputMethodSdl>(desktop);
};

TEST_F(InputMethodHandlersTest, WithoutHandlersEveryEventGoesOn)
{
    EXPECT_FALSE(HookedWindowEvent(TextInputEvent("a")));
    EXPECT_FALSE(HookedWindowEvent(KeyDownEvent(SDLK_a)));
}

TEST_F(InputMethodHandlersTest, OnlyAnEnabledInputMethodTakesText)
{
    List();
    EXPECT_FALSE(HookedWindowEvent(TextInputEvent("a")));  // both disabled

    second->SetEnabled(true);
    EXPECT_TRUE(HookedWindowEvent(TextInputEvent("b")));
    EXPECT_EQ(first->GetText(), u"");
    EXPECT_EQ(second->GetText(), u"b");

    // With both enabled the first listed takes the text, and the second never sees it.
    first->SetEnabled(true);
    EXPECT_TRUE(HookedWindowEvent(TextInputEvent("c")));
    EXPECT_EQ(first->GetText(), u"c");
    EXPECT_EQ(second->GetText(), u"b");

    // Keys go on to the game, after every enabled input method had them.
    EXPECT_FALSE(HookedWindowEvent(KeyDownEvent(SDLK_BACKSPACE)));
    EXPECT_EQ(first->GetText(), u"");
    EXPECT_EQ(second->GetText(), u"");
}

TEST_F(InputMethodHandlersTest, RemovedInputMethodIsNoLongerOffered)
{
    List();
    AddWindowMessageHandler(first);  // listed twice: removal takes every entry
    first->SetEnabled(true);
    RemoveWindowMessageHandler(first.get());
    EXPECT_FALSE(HookedWindowEvent(TextInputEvent("a")));
    EXPECT_EQ(first->GetText(), u"");
}

TEST_F(InputMethodHandlersTest, LongCompositionEventIsTakenAndItsTextFreed)
{
    List();
    second->SetEnabled(true);
    for (const bool enabled : {true, false}) {
        second->SetEnabled(enabled);
        SDL_Event event{};
        event.type = SDL_TEXTEDITING_EXT;
        event.editExt.text = SDL_strdup("\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82"
                                        "\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82\xe3\x81\x82");
        event.editExt.length = -1;
        EXPECT_TRUE(HookedWindowEvent(event));  // freed either way (the sanitizers watch)
        EXPECT_EQ(second->GetCompositionText().size(), enabled ? 11u : 0u);
    }
}

}  // namespace
}  // namespace vrl::InputMethod::test
