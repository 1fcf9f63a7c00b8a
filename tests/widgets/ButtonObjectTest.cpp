// A button on its own: the mouse hovers, clicks and right-clicks it, only while its layer is on top.
#include "menu/MenuTestSupport.h"
#include "widgets/ButtonObject.h"

namespace MenuTest {
namespace {

using Kw::Scenes::ButtonObject;

// Each test starts with one button on a plain scene's layer, after one frame has run, and reads
// what happened from log, where the callbacks write in the order they run.
class ButtonObjectTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        layer = StartOnPlainScene();
        button = Kw::Scenes::MakeButtonObject();
        // The texture gives the button its face: 50 by 20 at (100, 100), so x from 100 to 150 and
        // y from 100 to 120. The coordinates in the tests are picked against these edges.
        button->normalTexture = eng::CreateEmptyTextureShared(50, 20);
        button->SetPosition(100, 100);
        button->onPush = [this] { log.push_back(button->IsSelected() ? "push when selected" : "push"); };
        button->onPushSecondary = [this] { log.push_back("secondary"); };
        button->onSelect = [this] { log.push_back("select"); };
        button->onDeselect = [this] { log.push_back("deselect"); };
        layer->AddObject(button);
        Frame();
    }

    std::shared_ptr<eng::Layer2D> layer;
    std::shared_ptr<ButtonObject> button;
    std::vector<std::string> log;
};

TEST_F(ButtonObjectTest, OnlyThePointerStrictlyInsideHovers)
{
    struct Case {
        float x, y;
        bool hovered;
    };
    // Both edges are tried on each axis: x 101 and 149 hover, 100 and 150 do not.
    const Case cases[] = {
        {101, 101, true},  {149, 119, true},  {125, 110, true},  {100, 110, false}, {150, 110, false},
        {125, 100, false}, {125, 120, false}, {99, 110, false},  {125, 121, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        MoveMouse(c.x, c.y);
        Frame();
        EXPECT_EQ(button->IsSelected(), c.hovered);
    }
}

TEST_F(ButtonObjectTest, AButtonWithoutTexturesIsNeverHovered)
{
    // With the 50 by 20 face the last two points below would hover, so it is the missing texture
    // that keeps them out.
    button->normalTexture = nullptr;
    for (const float x : {100.0f, 100.5f, 101.0f}) {
        MoveMouse(x, 100.5f);
        Frame();
        EXPECT_FALSE(button->IsSelected());
    }
}

// A click in the frame the pointer arrives pushes a button that is already selected, so that a
// push that reads the selection reads its own.
TEST_F(ButtonObjectTest, AClickSelectsBeforeItPushesAndARightClickPushesSecondarily)
{
    // No Frame() follows the move: with one, the selection would be over before the click and the
    // order would go untested.
    MoveMouse(120, 110);
    Click(0);
    Click(1);
    MoveMouse(0, 0);
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"select", "push when selected", "secondary", "deselect"}));
}

TEST_F(ButtonObjectTest, ADisabledButtonIgnoresTheMouse)
{
    button->enabled = false;
    MoveMouse(120, 110);
    Click(0);
    Click(1);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(button->IsSelected());
}

TEST_F(ButtonObjectTest, ALayerLaidOverTheButtonsSilencesThem)
{
    MoveMouse(120, 110);
    Frame();
    ASSERT_TRUE(button->IsSelected());
    // The pointer stays on the button from here on, so the deselect comes from the new layer
    // alone, and the select after its disposal needs no movement.
    const auto modal = eng::MakeLayer2D();
    eng::Engine::GetCurrentScene()->AddLayer(modal);
    Frame();
    Click(0);
    EXPECT_FALSE(button->IsSelected());
    EXPECT_EQ(log, (std::vector<std::string>{"select", "deselect"}));

    modal->Dispose();
    Frame();
    Click(0);
    EXPECT_EQ(log, (std::vector<std::string>{"select", "deselect", "select", "push when selected"}));
}

TEST_F(ButtonObjectTest, ThePointerGoesToTheMiddleOfTheSelectedFace)
{
    // Half of 80 by 40 added to (100, 100) gives (140, 120); the normal texture would give (125,
    // 110).
    button->selectedTexture = eng::CreateEmptyTextureShared(80, 40);
    Kw::Scenes::MoveCursorToCenter(*button);
    const auto mouse = InputDoor::MousePosition();
    EXPECT_FLOAT_EQ(mouse.X, 140);
    EXPECT_FLOAT_EQ(mouse.Y, 120);
}

}  // namespace
}  // namespace MenuTest
