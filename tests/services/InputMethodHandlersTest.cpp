#include <gtest/gtest.h>

#include "InputMethodTestSupport.h"
#include "engine/EngineTestSupport.h"
#include "engine/TextObject2D.h"
#include "services/InputMethodHandlers.h"

namespace vrl::InputMethod::test {
namespace {

// Two input methods, each of a box in the current scene's one layer, the first made first.
class InputMethodHandlersTest : public eng::test::LayerFixtureTest {
protected:
    void SetUp() override
    {
        LayerFixtureTest::SetUp();
        firstBox = std::make_shared<eng::TextObject2D>();
        secondBox = std::make_shared<eng::TextObject2D>();
        layer->AddObject(firstBox);
        layer->AddObject(secondBox);
        Frame();
    }
    void TearDown() override
    {
        RemoveWindowMessageHandler(first.get());
        RemoveWindowMessageHandler(second.get());
        LayerFixtureTest::TearDown();
    }

    void List()
    {
        AddWindowMessageHandler(first, *firstBox);
        AddWindowMessageHandler(second, *secondBox);
    }

    RecordingTextInput desktop;
    std::shared_ptr<InputMethodSdl> first = std::make_shared<InputMethodSdl>(desktop);
    std::shared_ptr<InputMethodSdl> second = std::make_shared<InputMethodSdl>(desktop);
    // Made once the engine runs.
    std::shared_ptr<eng::TextObject2D> firstBox;
    std::shared_ptr<eng::TextObject2D> secondBox;
};

TEST_F(InputMethodHandlersTest, WithoutHandlersEveryEventGoesOn)
{
    EXPECT_FALSE(HookedWindowEvent(TextInputEvent("a")));
    EXPECT_FALSE(HookedWindowEvent(BackspaceEvent()));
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

    // Backspace goes on to the game, after every enabled input method had it.
    EXPECT_FALSE(HookedWindowEvent(BackspaceEvent()));
    EXPECT_EQ(first->GetText(), u"");
    EXPECT_EQ(second->GetText(), u"");
}

TEST_F(InputMethodHandlersTest, RemovedInputMethodIsNoLongerOffered)
{
    List();
    AddWindowMessageHandler(first, *firstBox);  // listed twice: removal takes every entry
    first->SetEnabled(true);
    RemoveWindowMessageHandler(first.get());
    EXPECT_FALSE(HookedWindowEvent(TextInputEvent("a")));
    EXPECT_EQ(first->GetText(), u"");
}

// Typed text, compositions and Backspace are the top layer's, as every other input is, from the
// frame a layer is laid over the box's (before the box has let go of the text input) and for a
// box that lies in no layer.
TEST_F(InputMethodHandlersTest, AnInputMethodWhoseBoxIsNotOnTopIsOfferedNothing)
{
    List();
    first->SetEnabled(true);
    first->SetText(u"ab");
    const auto cover = eng::MakeLayer2D();
    scene->AddLayer(cover);
    Frame();
    for (const auto& event : {TextInputEvent("c"), EditingEvent("d"), BackspaceEvent()}) {
        EXPECT_FALSE(HookedWindowEvent(event));
    }
    EXPECT_EQ(first->GetText(), u"ab");
    EXPECT_FALSE(first->IsComposing());

    // Out from under the cover, the box takes text again.
    cover->Dispose();
    Frame();
    EXPECT_TRUE(HookedWindowEvent(TextInputEvent("c")));
    EXPECT_EQ(first->GetText(), u"abc");

    // Taken out of its layer, it is offered nothing.
    layer->RemoveObject(firstBox);
    Frame();
    EXPECT_FALSE(HookedWindowEvent(TextInputEvent("d")));
    EXPECT_EQ(first->GetText(), u"abc");
}

}  // namespace
}  // namespace vrl::InputMethod::test
