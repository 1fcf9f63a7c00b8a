// The battle's own HUD over real games: the offline tutorial of chapter 1, and a room of two
// members playing over the native TCP relay.
#include <gtest/gtest.h>

#include <memory>

#include "BattleTestSupport.h"
#include "HudTestSupport.h"
#include "battle/Icon_UI.h"
#include "model/client/Tutorial.h"
#include "model/command/ClientCommands.h"
#include "model/common/GameState.h"
#include "session/NetworkTestSupport.h"
#include "session/network/NativeClient.h"

namespace Kw::Game::test {
namespace {

using eng::core::DrawRecord;
using eng::core::Keys;

using enum KwM::Game::GameState;

class BattleHudTest : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        LoadDemoTexts();
    }
    void TearDown() override
    {
        shown.reset();
        BattleTest::TearDown();
    }

    // The battle with its own HUD over the session, current and set up, one step a frame.
    void ShowBattleOf(KwM::Scenes::SceneGameClient& session)
    {
        shown = std::make_shared<Battle>(session);
        shown->SetStepClock(OneStepAFrame());
        eng::Engine::ChangeScene(shown, true);
        Frame();
        Frame();
    }
    LayerUI& Hud() const { return static_cast<LayerUI&>(*shown->GetHudLayer()); }
    KwM::Game::World& ShownWorld() const { return *shown->GetFieldWorld(); }

    static std::vector<DrawRecord> Draws(int32_t priority)
    {
        std::vector<DrawRecord> found;
        for (const DrawRecord& draw : Recorder()->GetDraws()) {
            if (draw.priority == priority) found.push_back(draw);
        }
        return found;
    }

    std::shared_ptr<Battle> shown;
};

// The band under the tutorial's text shows what it types, step by step; the battle's markers of
// the tutorial's states pulse on the HUD.
TEST_F(BattleHudTest, ChapterOnesTutorialShowsItsBandAndMarkers)
{
    ASSERT_TRUE(StartGame(u'F', 1, 0));
    ShowBattleOf(*KwM::Scenes::GetOfflineSession());
    ASSERT_TRUE(dynamic_cast<LayerUI*>(shown->GetHudLayer().get()));
    ASSERT_TRUE(RunUntil(
        [&] {
            if (ShownWorld().phase == kStateConversation) PressKey(Keys::S);  // skips it
            return ShownWorld().phase == kStatePreparation && ShownWorld().tutorial &&
                   !ShownWorld().tutorial->GetFullText().empty() &&
                   ShownWorld().tutorial->GetShownText() == ShownWorld().tutorial->GetFullText();
        },
        20.0));
    const KwM::Game::Tutorial& tutorial = *ShownWorld().tutorial;
    const auto band = [&] {
        Frame();
        std::vector<DrawRecord> band = Draws(10);
        EXPECT_EQ(band.size(), 2u);
        if (band.size() == 2u) {
            EXPECT_EQ(band[0].texture, "");
            EXPECT_EQ(band[0].positions[0].Y, 138.0f);
            EXPECT_EQ(band[0].colors[0], (eng::Color{0, 0, 0, 160}));
            EXPECT_EQ(band[1].text, tutorial.GetShownText());
            EXPECT_EQ(band[1].positions[0].Y, 140.0f);
        }
        return band.size() == 2u ? band[1].text : u"";
    };
    ASSERT_EQ(tutorial.GetCurrentStep(), KwM::Game::Tutorial::kWalk);
    const std::u16string walkText = band();

    // Walking passes the lesson; the next one types its own text.
    ASSERT_TRUE(RunUntil([&] {
        Recorder()->SetKey(Keys::D, true);
        return tutorial.GetCurrentStep() == KwM::Game::Tutorial::kTurn && !tutorial.GetFullText().empty() &&
               tutorial.GetShownText() == tutorial.GetFullText();
    }, 20.0));
    Recorder()->SetKey(Keys::D, false);
    EXPECT_NE(band(), walkText);

    const_cast<KwM::Game::Tutorial&>(tutorial).SetNextStep(KwM::Game::Tutorial::kGoals);
    Frames(2);
    ASSERT_EQ(Hud().GetTutorialMarkers().size(), 1u);
    std::vector<DrawRecord> marker;
    for (const DrawRecord& draw : Recorder()->GetDraws()) {
        if (draw.texture == "UI/Battle/UIMarker.png") marker.push_back(draw);
    }
    ASSERT_EQ(marker.size(), 1u);
    EXPECT_FLOAT_EQ((marker[0].positions[0].X + marker[0].positions[1].X) / 2.0f, 875.0f);
    EXPECT_FLOAT_EQ((marker[0].positions[0].Y + marker[0].positions[3].Y) / 2.0f, 307.0f);

    // Once the stage is over, the result is not drawn over by the band or the markers. The server
    // itself ends it (a phase written into the world would last only until its next state): the
    // waves are started past the tutorial's hold and ended at once, as the debug keys do.
    ASSERT_TRUE(RunUntil(
        [&] {
            KwM::Game::World& world = ShownWorld();
            if (world.phase == kStateConversation) {
                PressKey(Keys::S);
            } else if (world.phase == kStatePreparation) {
                auto starting = KwM::MakeReference<KwM::Game::Command_C2S_Starting>();
                starting->playerNumber = world.localPlayerNumber;
                world.SendCommand(std::move(starting));
            } else if (world.phase == kStateWave) {
                world.SendCommand(KwM::MakeReference<KwM::Game::Command_C2S_Cheat_EndWave>());
            }
            return world.phase == kStateCleared;
        },
        20.0));
    Frame();
    EXPECT_TRUE(Draws(10).empty());
    for (const DrawRecord& draw : Recorder()->GetDraws()) {
        EXPECT_NE(draw.texture, "UI/Battle/UIMarker.png");
    }
}

// Host and member each run a session whose transport is the native client, through the relay the
// host starts on this machine; the member's battle shows its own row first and the host's at half
// size.
TEST_F(BattleHudTest, TwoMembersOverTheRelaySeeBothRows)
{
    Network::Testing::NetworkFileFixture file("hud_relay");
    file.Point(Network::Testing::FreePort());
    KwM::Scenes::Testing::GameWitness witness;
    const auto relayed = [&] {
        KwM::Scenes::SceneGameClient::Settings settings;
        settings.makeTransport = [&file] { return std::make_unique<Network::NativeClient>(file.Path()); };
        settings.transportMode = Network::NativeClient::kConfiguredRelay;
        return settings;
    };
    auto host = KwM::Scenes::Testing::StartDemoSession(relayed(), KW_DEMO_DATA_DIR, witness, true);
    auto guest = KwM::Scenes::Testing::StartDemoSession(relayed(), KW_DEMO_DATA_DIR, witness, false);
    const auto update = [&] {
        host->Update();
        guest->Update();
    };
    ASSERT_TRUE(Network::Testing::WaitUntil([&] {
        update();
        return host->GetState() == KwM::Scenes::kClientInRoom && guest->GetState() == KwM::Scenes::kClientInRoom;
    })) << static_cast<int>(host->GetState()) << " " << static_cast<int>(guest->GetState());
    host->SendSelectStage(u'F', 2, 2);
    host->SendStartGame();
    ASSERT_TRUE(Network::Testing::WaitUntil([&] {
        update();
        const KwM::Game::World* world = guest->GetWorld();
        return world != nullptr && world->FindPlayer(0) != nullptr && world->FindPlayer(1) != nullptr;
    }));
    ShowBattleOf(*guest);
    update();
    Frames(2);

    const auto icons = ObjectsOf<Icon_UI>(Hud());
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0]->GetPlayer(), ShownWorld().localPlayerNumber);
    EXPECT_EQ(icons[1]->GetPlayer(), 1 - ShownWorld().localPlayerNumber);
    std::vector<float> iconWidths;
    for (const DrawRecord& draw : Recorder()->GetDraws()) {
        if (draw.texture.starts_with("Image/BattleIcon/")) iconWidths.push_back(draw.positions[1].X - draw.positions[0].X);
    }
    EXPECT_EQ(iconWidths, (std::vector<float>{64.0f, 32.0f}));

    eng::Engine::ChangeScene(std::make_shared<eng::Scene>(), true);
    Frames(2);
    shown.reset();
    guest->Close();
    host->Close();
}

}  // namespace
}  // namespace Kw::Game::test
