// One way out of a screen a frame: whatever keys, pad buttons and clicks come together, the first
// exit the screen reads acts and the rest of that frame's input reads nothing; while the scene
// fades out nothing is read at all.
#include "engine/TransitionFade.h"
#include "menu/MenuTestSupport.h"
#include "widgets/ButtonObject.h"
#include "widgets/MenuInput.h"

namespace MenuTest {
namespace {

using Kw::Scenes::MenuInput::Cancel;
using Kw::Scenes::MenuInput::Confirm;
using Kw::Scenes::MenuInput::Up;

// A screen that reads its input as the menus do, after its button has read the mouse: a click on
// the button leaves for another scene, Enter (or pad 7) lays a layer over the screen, W moves
// (no exit), Escape (or pad 9) leaves for another scene.
class ExitsLayer : public eng::Layer2D {
public:
    std::vector<std::string> log;

protected:
    void UpdateAfterObjects() override
    {
        if (Confirm(GetInputPass())) {
            log.push_back("confirm");
            GetScene()->AddLayer(eng::MakeLayer2D());
        }
        if (Up(GetInputPass())) {
            log.push_back("up");
        }
        if (Cancel(GetInputPass())) {
            log.push_back("cancel");
            Leave();
        }
    }

public:
    static void Leave()
    {
        eng::Engine::ChangeSceneWithTransition(std::make_shared<eng::Scene>(), eng::MakeTransitionFade(0.5f, 0.5f),
                                               true);
    }
};

class MenuInputTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        StartOnPlainScene();
        Recorder().SetJoystickConnected(true);
    }

    // A fresh screen, current and taking input.
    void Open()
    {
        auto scene = std::make_shared<eng::Scene>();
        screen = std::make_shared<ExitsLayer>();
        scene->AddLayer(screen);
        auto button = Kw::Scenes::MakeButtonObject();
        button->normalTexture = eng::CreateEmptyTextureShared(50, 20);
        button->SetPosition(100, 100);
        button->onPush = [this] {
            screen->log.push_back("click");
            ExitsLayer::Leave();
        };
        screen->AddObject(button);
        eng::Engine::ChangeScene(scene, true);
        Frame(2);
    }

    // The inputs down together for one frame, then up.
    void Together(const std::vector<Keys>& keys, const std::vector<int32_t>& padButtons, bool click)
    {
        MoveMouse(click ? 120.0f : 0.0f, click ? 110.0f : 0.0f);
        Frame();
        Hold(keys, padButtons, click, true);
        Frame();
        Hold(keys, padButtons, click, false);
        Frame();
    }
    void Hold(const std::vector<Keys>& keys, const std::vector<int32_t>& padButtons, bool click, bool down)
    {
        for (const Keys key : keys) {
            Recorder().SetKey(key, down);
        }
        for (const int32_t button : padButtons) {
            Recorder().SetJoystickButton(button, down);
        }
        Recorder().SetMouseButton(0, click && down);
    }

    std::shared_ptr<ExitsLayer> screen;
};

TEST_F(MenuInputTest, TheFirstExitReadActsAndTheRestOfTheFrameReadsNothing)
{
    struct Case {
        const char* what;
        std::vector<Keys> keys;
        std::vector<int32_t> padButtons;
        bool click;
        std::vector<std::string> acted;
    };
    const Case cases[] = {
        {"Enter and Escape", {Keys::Enter, Keys::Escape}, {}, false, {"confirm"}},
        {"pad 7 and 9", {}, {7, 9}, false, {"confirm"}},
        {"a click and Escape", {Keys::Escape}, {}, true, {"click"}},
        {"a click and Enter", {Keys::Enter}, {}, true, {"click"}},
        {"Enter and W", {Keys::Enter, Keys::W}, {}, false, {"confirm"}},
        {"W, no exit, and Escape", {Keys::W, Keys::Escape}, {}, false, {"up", "cancel"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        const auto scene = eng::Engine::GetCurrentScene();
        Together(c.keys, c.padButtons, c.click);
        EXPECT_EQ(screen->log, c.acted);
        EXPECT_EQ(eng::Engine::GetCurrentScene(), scene);  // a leave fades out first
        EXPECT_LE(eng::Engine::SceneChangesAskedLastFrame(), 1);
    }
}

TEST_F(MenuInputTest, NothingIsReadWhileTheSceneFadesOut)
{
    Open();
    Press(Keys::Escape);
    EXPECT_EQ(screen->log, std::vector<std::string>{"cancel"});
    Together({Keys::Enter}, {9}, true);
    EXPECT_EQ(screen->log, std::vector<std::string>{"cancel"});
    EXPECT_TRUE(eng::Engine::IsLeavingCurrentScene());
}

}  // namespace
}  // namespace MenuTest
