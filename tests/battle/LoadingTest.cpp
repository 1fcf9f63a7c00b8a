/*
 * Runs the loading scene on the offline session and checks when it makes the battle, what it shows
 * meanwhile and where it goes without a game. TestLoading overrides the making of the battle and
 * the online question, so a test can count battles and play an online game without a network. Show
 * puts that scene into the engine and spends the frame that sets it up, so a test's next Frame is
 * the scene's first update. Tests that need a game call StartGame before Show; the last one passes
 * a null session instead.
 */
#include <gtest/gtest.h>

#include "BattleTestSupport.h"
#include "StderrCapture.h"
#include "battle/Loading.h"
#include "data/TextTable.h"
#include "engine/TextObject2D.h"
#include "engine/TextureObject2D.h"

namespace Kw::Game::test {
namespace {

using eng::core::Keys;

// The loading scene of the offline game, making recording battles, as an online game's when
// `online` is set.
class TestLoading : public Loading {
public:
    using Loading::Loading;

    bool online = false;
    // Counts the calls, since a second battle replacing the first would not show in GetBattle().
    int battlesMade = 0;

protected:
    std::shared_ptr<Battle> MakeBattle() override
    {
        ++battlesMade;
        auto battle = std::make_shared<TestBattle>(*KwM::Scenes::GetOfflineSession());
        // Ties the battle's steps to frames instead of real time, so the tests do not depend on
        // the machine's speed.
        battle->SetStepClock(OneStepAFrame());
        return battle;
    }
    bool IsOnlineGame() const override { return online; }
};

class LoadingTest : public BattleTest {
protected:
    std::shared_ptr<TestLoading> Show(KwM::Scenes::SceneGameClient* session, bool online = false)
    {
        auto loading = std::make_shared<TestLoading>(session);
        // Set before the scene is handed to the engine, so that its first update already sees it.
        loading->online = online;
        eng::Engine::ChangeScene(loading, true);
        Frame();  // set up; the first update comes with the next frame
        return loading;
    }
};

TEST_F(LoadingTest, OfflineAnEarlyConfirmIsKeptAndTheBattleIsMadeOnceInTheNextFrame)
{
    ASSERT_TRUE(StartGame(u'F', 2, 2));
    const auto loading = Show(KwM::Scenes::GetOfflineSession());
    Recorder()->SetKey(Keys::Enter, true);
    Frame();
    EXPECT_TRUE(loading->IsConfirmed());
    EXPECT_EQ(loading->GetBattle(), nullptr);
    Frame();  // Enter is held now, which counts for nothing; the early push made the battle
    EXPECT_EQ(loading->battlesMade, 1);
    ASSERT_NE(loading->GetBattle(), nullptr);
    // The key has to come up first, or the press below would be no new push. Neither that push nor
    // the mouse button may make a second battle.
    Recorder()->SetKey(Keys::Enter, false);
    Frame();
    PressKey(Keys::Enter);
    Recorder()->SetMouseButton(1, true);
    Frame();
    EXPECT_EQ(loading->battlesMade, 1);
    Recorder()->SetMouseButton(1, false);
}

TEST_F(LoadingTest, OnlineTheBattleIsMadeInTheFirstFrameWithoutInput)
{
    ASSERT_TRUE(StartGame(u'F', 2, 2));
    const auto loading = Show(KwM::Scenes::GetOfflineSession(), true);
    // Enter goes down just before the first update, yet the scene stays unconfirmed: online, the
    // battle does not wait for input.
    Recorder()->SetKey(Keys::Enter, true);
    Frame();
    EXPECT_EQ(loading->battlesMade, 1);
    EXPECT_FALSE(loading->IsConfirmed());
    Recorder()->SetKey(Keys::Enter, false);
}

TEST_F(LoadingTest, ItShowsThePlaceTheBlinkingControlsAndTheHintAndTellsTheServerItHasLoaded)
{
    ASSERT_TRUE(StartGame(u'F', 2, 2));
    const auto loading = Show(KwM::Scenes::GetOfflineSession());
    const auto layer = std::dynamic_pointer_cast<eng::Layer2D>(loading->GetLayers().at(0));
    ASSERT_NE(layer, nullptr);
    std::vector<std::u16string> texts;
    std::shared_ptr<eng::TextureObject2D> controls;
    for (const auto& object : layer->GetObjects()) {
        if (const auto text = std::dynamic_pointer_cast<eng::TextObject2D>(object)) {
            texts.push_back(text->GetText());
        } else if (object->GetComponent(Loading::kFlashingKey)) {
            controls = std::dynamic_pointer_cast<eng::TextureObject2D>(object);
        }
    }
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"ステージのヒント", TextTable::Instance().GetStageHint(u'F', 2)}));
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(controls->GetPosition().X + static_cast<float>(controls->GetTexture()->GetSize().X), 920.0f);

    // Drawn in the component's frames 0-30 and 60 on, hidden in 31-59.
    std::vector<int32_t> hidden;
    // The state is read before Frame(), so pass 1 sees component frame 0 and pass 61 sees frame
    // 60. Frames 31 to 59 are 29 in number, and a distance of 28 from first to last shows that
    // they have no gap.
    for (int32_t frame = 1; frame <= 61; ++frame) {
        if (!controls->GetIsDrawn()) {
            hidden.push_back(frame - 1);
        }
        Frame();
    }
    ASSERT_FALSE(hidden.empty());
    EXPECT_EQ(hidden.size(), 29u);
    EXPECT_EQ(hidden.back() - hidden.front(), 28);
    EXPECT_TRUE(RunUntil([] { return KwM::Scenes::GetOfflineSession()->IsAllLoaded(); }));
}

TEST_F(LoadingTest, WithoutAGameItSaysSoAndGoesBackToTheStageSelect)
{
    StderrCapture warnings;
    bool closed = false;
    // A copy of the fixture's exits with only the message replaced, so that the others go on
    // recording.
    BattleExits exits = GetBattleExits();
    exits.messageLayer = [&](const std::u16string&, std::function<void()> onClose) {
        auto layer = eng::MakeLayer2D();
        closed = true;
        // Closes the message at once, as if the player had dismissed it.
        onClose();
        return layer;
    };
    SetBattleExits(exits);
    const auto loading = Show(nullptr);
    Frames(3);
    EXPECT_TRUE(closed);
    // The local variable hides the fixture's record of the exits taken, hence the explicit this.
    EXPECT_EQ(this->exits, std::vector<std::string>{"stage select"});
    EXPECT_EQ(loading->GetBattle(), nullptr);
    EXPECT_TRUE(warnings.Told("there is no game to load")) << warnings.Said();
}

}  // namespace
}  // namespace Kw::Game::test
