// The pause menu of an offline battle over a real game of stage F02.
#include <gtest/gtest.h>

#include "OverlayTestSupport.h"
#include "battle/PauseLayer.h"
#include "model/command/ClientCommands.h"
#include "model/common/GameState.h"

namespace Kw::Game::test {
namespace {

using eng::core::Keys;
using enum KwM::Game::GameState;

class PauseLayerTest : public OverlayBattleTest {
protected:
    void SetUp() override
    {
        OverlayBattleTest::SetUp();
        ShowGame(u'F', 2, 2);
        ASSERT_TRUE(RunUntil([&] { return GameWorld().phase == kStatePreparation; }));
        Recorder()->SetMousePosition({5.0f, 5.0f});  // away from both buttons
    }
    PauseLayer* Pause() const { return dynamic_cast<PauseLayer*>(game->GetPauseLayer().get()); }
    void OpenPause()
    {
        PressKey(Keys::Escape);
        ASSERT_TRUE(RunUntil([&] { return Pause() != nullptr; }));
        Frames(2);  // set up
        ASSERT_EQ(Pause()->GetButtons().size(), 2u);
    }
};

// Down from nothing takes ReturnGame, down again ReturnSelect, up wraps back to ReturnGame; every
// move sounds. Confirm with nothing selected does nothing; ReturnGame closes the menu and resumes.
TEST_F(PauseLayerTest, MovesWrapAroundAndConfirmPushesOnlyASelectedButton)
{
    OpenPause();
    EXPECT_TRUE(GameWorld().paused);
    EXPECT_EQ(Pause()->SelectedIndex(), -1);
    PressKey(Keys::Enter);
    ASSERT_NE(Pause(), nullptr);

    Recorder()->ClearSounds();
    std::vector<int32_t> selected;
    for (const Keys key : {Keys::S, Keys::S, Keys::W}) {
        PressKey(key);
        selected.push_back(Pause()->SelectedIndex());
    }
    EXPECT_EQ(selected, (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(Plays("SoundEffect/GameUI/CursorIn.wav"), 3);

    PressKey(Keys::Enter);
    EXPECT_EQ(game->GetPauseLayer(), nullptr);
    EXPECT_EQ(Plays("SoundEffect/GameUI/EnterTitle.wav"), 1);
    ASSERT_TRUE(RunUntil([&] { return !GameWorld().paused; }));
}

// Up from nothing takes ReturnSelect; pushing it sends the resume request before the return, and
// the server's answer takes the battle to the stage select.
TEST_F(PauseLayerTest, ReturnSelectResumesThenReturnsToTheStageSelect)
{
    OpenPause();
    PressKey(Keys::W);
    EXPECT_EQ(Pause()->SelectedIndex(), 1);
    Recorder()->SetKey(Keys::Enter, true);
    Frame();
    Recorder()->SetKey(Keys::Enter, false);
    const auto& queued = GameWorld().GetOutgoingCommands();
    ASSERT_EQ(queued.size(), 2u);
    EXPECT_EQ(queued[0]->GetId(), KwM::Game::Command_C2S_Resume::kId);
    EXPECT_EQ(queued[1]->GetId(), KwM::Game::Command_C2S_Return::kId);
    EXPECT_EQ(Plays("SoundEffect/SelectUI/EnterTitle.wav"), 1);
    ASSERT_TRUE(RunUntil([&] { return !exits.empty(); }));
    EXPECT_EQ(exits, (std::vector<std::string>{"stage select"}));
}

}  // namespace
}  // namespace Kw::Game::test
