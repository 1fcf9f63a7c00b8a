// The boss cut-in: its timing and portraits, and the whole cut-in of the demo boss of stage F20.
#include <gtest/gtest.h>

#include "OverlayTestSupport.h"
#include "battle/BossCutin.h"
#include "battle/BossCutinLayer.h"
#include "model/client/Enemy.h"
#include "model/command/ClientCommands.h"
#include "model/command/ServerCommands.h"
#include "model/common/GameState.h"

namespace Kw::Game::test {
namespace {

using eng::core::Keys;
using enum KwM::Game::GameState;

TEST(BossCutinTimingTest, TheBannerRisesStaysAndSinks)
{
    const std::pair<int32_t, float> cases[] = {{0, 0.0f},   {15, 0.75f}, {29, 1.0f - 1.0f / 900.0f}, {30, 1.0f},
                                               {119, 1.0f}, {120, 1.0f}, {125, 0.25f},               {130, 0.0f},
                                               {180, 0.0f}};
    for (const auto& [frame, rise] : cases) {
        EXPECT_FLOAT_EQ(BossCutin::RiseFactor(frame), rise) << frame;
    }
}

TEST(BossCutinTimingTest, KindsWithoutAPortraitOfTheirOwnShowTavels)
{
    const std::pair<uint8_t, const char16_t*> cases[] = {
        {21, u"Tressily"}, {24, u"Fenlo"}, {30, u"Tavel"}, {38, u"Tavel"}, {40, u"Tavel"}, {44, u"Brontaric"}, {0, u"Tavel"},
        {255, u"Tavel"}};
    for (const auto& [kind, name] : cases) {
        EXPECT_EQ(BossCutin::PortraitOf(kind), u"UI/Battle/BossCutin/BossCutin_" + std::u16string(name) + u".png");
    }
}

class BossCutinRunTest : public OverlayBattleTest {
protected:
    std::shared_ptr<BossCutin> RunningCutin() const
    {
        const auto layer = std::dynamic_pointer_cast<BossCutinLayer>(game->GetCutinLayer());
        return layer != nullptr && layer->GetIsAlive() ? layer->GetBanner() : nullptr;
    }
    // Skips the conversation and plays the first wave to its end with the debug commands, then
    // starts the boss's wave.
    void StartTheBossWave()
    {
        ShowGame(u'F', 20, 0);
        ASSERT_TRUE(RunUntil([&] { return GameWorld().phase == kStateConversation; }));
        // The conversation takes the skip key once its first moments are over.
        ASSERT_TRUE(RunUntil([&] {
            PressKey(Keys::S);
            return GameWorld().phase == kStatePreparation;
        }));
        for (const Keys key : {Keys::J, Keys::U, Keys::M, Keys::B, Keys::O}) {
            PressKey(key);
        }
        PressKey(Keys::G);
        ASSERT_TRUE(RunUntil([&] { return GameWorld().phase == kStateWave; }));
        PressKey(Keys::N);
        ASSERT_TRUE(RunUntil([&] { return GameWorld().phase == kStatePreparation; }));
        PressKey(Keys::G);
    }
};

// The demo boss's arrival opens one cut-in with Fenlo's portrait. At frame 15 the banner stands at
// three quarters of its size and the flash at 7.5 times its own, half faded; the cut-in goes after
// 180 frames and sends the finish command once, after which the server's world moves on.
TEST_F(BossCutinRunTest, TheDemoBossOpensOneCutinThatSendsOneFinish)
{
    StartTheBossWave();
    ASSERT_TRUE(RunUntil([&] { return RunningCutin() != nullptr; }));
    const auto cutin = RunningCutin();
    EXPECT_EQ(cutin->GetBossKind(), 24);
    EXPECT_EQ(cutin->GetBossId(), GameWorld().cutinBossId);
    // The host repeats the cut-in: it neither stacks nor starts again.
    const size_t layers = game->GetLayers().size();
    auto again = KwM::MakeReference<KwM::Game::Command_S2C_BossCutin>();
    again->bossId = cutin->GetBossId();
    GameWorld().ApplyServerCommands(KwM::Game::CommandList{again});
    Frame();
    EXPECT_EQ(game->GetLayers().size(), layers);
    EXPECT_EQ(RunningCutin(), cutin);
    ASSERT_TRUE(RunUntil([&] { return cutin->GetFrame() == 15; }));
    const auto base = DrawsOf("BossCutin_Base.png");
    ASSERT_EQ(base.size(), 1u);
    EXPECT_FLOAT_EQ(base[0].positions[0].Y, 540.0f - 150.0f);
    EXPECT_FLOAT_EQ(base[0].positions[1].X, 660.0f * 0.75f);
    const auto flash = DrawsOf("BossCutin_Flash.png");
    ASSERT_EQ(flash.size(), 1u);
    EXPECT_FLOAT_EQ(flash[0].positions[1].X, 96.0f * 7.5f);
    EXPECT_EQ(flash[0].colors[0].A, 127);
    EXPECT_EQ(flash[0].blend, eng::core::AlphaBlend::Add);
    EXPECT_EQ(DrawsOf("BossCutin_Fenlo.png").size(), 1u);
    const auto band = std::ranges::find_if(Recorder()->GetDraws(), [](const auto& draw) {
        return draw.kind == eng::core::DrawRecord::Kind::Material && draw.materialTextures.size() == 1;
    });
    ASSERT_NE(band, Recorder()->GetDraws().end());
    ASSERT_EQ(band->materialTextures.size(), 1u);
    EXPECT_EQ(band->materialTextures[0].first, "g_terrain");
    EXPECT_TRUE(band->materialTextures[0].second.ends_with("BossCutin_Scroll.png"));

    int finishes = 0;
    for (int frame = 0; frame < 240; ++frame) {
        Frame();
        finishes += Queued<KwM::Game::Command_C2S_FinishBossCutin>();
    }
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(RunningCutin(), nullptr);
    EXPECT_TRUE(RunUntil([&] { return !GameWorld().bossCutin; }));
}

// A battle left while its cut-in runs (an online game that loses its connection) goes before its
// HUD: the engine disposes the scene, lets it go and only then disposes its layers. The cut-in
// that goes with them has no battle to tell any more.
TEST_F(BossCutinRunTest, ACutinOutlivingItsBattleTellsNothing)
{
    StartTheBossWave();
    ASSERT_TRUE(RunUntil([&] { return RunningCutin() != nullptr; }));
    const std::weak_ptr<BossCutin> cutin = RunningCutin();
    eng::Engine::ChangeScene(std::make_shared<eng::Scene>(), true);
    const std::weak_ptr<Battle> battle = game;
    game.reset();
    Frame();
    Frame();
    EXPECT_TRUE(battle.expired());
    EXPECT_TRUE(cutin.expired());
}

// A boss killed before its arrival was sent leaves this peer a cut-in for a boss it never saw. The
// battle shows none and ends it at once, naming it; left open, the world would stay in its cut-in
// for good, its field standing still and its pause refused.
TEST_F(BossCutinRunTest, ACutinForABossNeverSeenEndsAtOnce)
{
    ShowGame(u'F', 20, 0);
    ASSERT_TRUE(RunUntil([&] { return GameWorld().phase == 1; }));
    auto cutin = KwM::MakeReference<KwM::Game::Command_S2C_BossCutin>();
    cutin->bossId = 999999;
    GameWorld().ApplyServerCommands(KwM::Game::CommandList{cutin});
    EXPECT_TRUE(GameWorld().bossCutin);
    const auto& queued = GameWorld().GetOutgoingCommands();
    ASSERT_EQ(Queued<KwM::Game::Command_C2S_FinishBossCutin>(), 1);
    const auto end = std::ranges::find(queued, KwM::Game::Command_C2S_FinishBossCutin::kId,
                                       [](const auto& command) { return command->GetId(); });
    EXPECT_EQ(KwM::Game::CommandCast<KwM::Game::Command_C2S_FinishBossCutin>(end->get())->bossId, 999999);
    EXPECT_EQ(RunningCutin(), nullptr);
}

}  // namespace
}  // namespace Kw::Game::test
