#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <tuple>
#include <utility>
#include <vector>

#include "TavelHarness.h"
#include "model/command/ClientCommands.h"
#include "model/factory/Generator.h"
#include "model/player/PlayerTavel.h"

// What every heroine kind has in common, shown with Tavel: the factories, the normal burst's
// timing, the skills' gates, the aimed skills' two pushes and whose client reports a hit.
namespace KwM::Game {
namespace {

using namespace Testing;

TEST(HeroineKindsTest, EveryBuiltKindIsMadeOnBothSidesUnderItsId)
{
    Generator generator;
    int32_t built = 0;
    for (const KindRow& row : KindTable(KindFamily::kHeroine)) {
        ASSERT_EQ(generator.clientHeroines.Has(row.kind), generator.serverHeroines.Has(row.kind)) << int(row.kind);
        if (!generator.clientHeroines.Has(row.kind)) continue;
        ++built;
        EXPECT_EQ(generator.clientHeroines.Create(row.kind)->GetPlayerKind(), row.kind);
        EXPECT_EQ(generator.serverHeroines.Create(row.kind)->GetPlayerKind(), row.kind);
    }
    EXPECT_GE(built, 1);
    EXPECT_NE(dynamic_cast<KwM::Player::PlayerTavel*>(generator.clientHeroines.Create(0).get()), nullptr);
}

struct HeroinePatternTest : ::testing::Test {
    KindHarness game{TavelSetup(2)};

    void SetUp() override { PlaceTavels(game, 2); }
};

TEST_F(HeroinePatternTest, ClientCarriesItsSetsAimGuidesAndCoolDownTotals)
{
    const Player& tavel = game.ClientHeroine(0);
    EXPECT_EQ(tavel.coolDownMaxima, (std::array<int32_t, 4>{45, 30, 120, 0}));
    EXPECT_EQ(tavel.skills[1].mp, 20.0f);
    const AimGuide& none = tavel.aimGuides[0];
    const AimGuide& field = tavel.aimGuides[1];
    const AimGuide& gather = tavel.aimGuides[2];
    const AimGuide& spell = tavel.aimGuides[3];
    EXPECT_EQ(none.shape, AimGuide::kNone);
    EXPECT_EQ(field.shape, AimGuide::kRectangle);
    EXPECT_EQ(std::make_tuple(field.forwardDistance, field.width, field.length), std::make_tuple(64.0f, 64.0f, 96.0f));
    EXPECT_EQ(gather.shape, AimGuide::kCircle);
    EXPECT_EQ(std::make_pair(gather.forwardDistance, gather.radius), std::make_pair(64.0f, 48.0f));
    EXPECT_EQ(spell.shape, AimGuide::kCircle);
    EXPECT_EQ(spell.radius, 64.0f);
}

TEST_F(HeroinePatternTest, AimedSkillShowsItsAreaOnTheFirstPushAndStartsOnTheSecond)
{
    Player& tavel = game.ClientHeroine(0);
    game.Push(0, 1);
    EXPECT_EQ(tavel.GetSkillSlotInfo().shape, AimGuide::kRectangle);
    EXPECT_EQ(tavel.attackState, -1);
    game.Step();
    game.Push(0, 0);  // the attack button cancels the aim and shoots
    EXPECT_EQ(tavel.GetSkillSlotInfo().shape, AimGuide::kNone);
    EXPECT_EQ(tavel.attackState, 0);
    game.Step(60);
    game.Push(0, 1);
    game.Step();
    tavel.OnSkillInput(0, false);  // holding the attack leaves the aim alone
    EXPECT_EQ(tavel.GetSkillSlotInfo().shape, AimGuide::kRectangle);
    game.Push(0, 1);
    EXPECT_EQ(tavel.GetSkillSlotInfo().shape, AimGuide::kNone);
    EXPECT_EQ(tavel.attackState, 1);
}

TEST_F(HeroinePatternTest, NormalBurstSendsOneAttackPerShotAttackSpeedApart)
{
    ASSERT_TRUE(game.Fire(0, 0));
    const int32_t firedAt = game.Steps();
    game.Step(40);
    EXPECT_EQ(game.SentSteps<Command_C2S_Attack>(0), (std::vector<int32_t>{firedAt + 2, firedAt + 12, firedAt + 22}));
    EXPECT_TRUE(game.SentSteps<Command_C2S_Attack>(1).empty());
}

struct MpGateCase {
    float mp;
    bool starts;
};

struct HeroineMpGateTest : HeroinePatternTest, ::testing::WithParamInterface<MpGateCase> {};

// Sub1 costs 20: with exactly that it starts and is paid on both sides; with a point less the
// client refuses it and sends nothing.
TEST_P(HeroineMpGateTest, SkillStartsOnlyWithItsMp)
{
    const MpGateCase& gate = GetParam();
    game.ServerHeroine(0).mp = gate.mp;
    game.ClientHeroine(0).mp = gate.mp;
    EXPECT_EQ(game.Fire(0, 1), gate.starts);
    game.Step(12);
    EXPECT_EQ(game.SentBy<Command_C2S_Attack>(0).size(), gate.starts ? 1u : 0u);
    EXPECT_EQ(game.ServerHeroine(0).mp, gate.starts ? 0.0f : gate.mp);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeroineMpGateTest, ::testing::Values(MpGateCase{20.0f, true}, MpGateCase{19.0f, false}));

// The shots of player 0 fly in both client worlds; only her own client reports what they hit, so
// the server counts each hit once, and the other peer shows the shot's raw attack.
TEST_F(HeroinePatternTest, RemoteShotIsShownEverywhereButReportedOnlyByItsShooter)
{
    DummyEnemy& enemy = game.AddEnemy(kAheadX, kTavelZ);
    ASSERT_TRUE(game.Sync());
    ASSERT_TRUE(game.Fire(0, 0));
    size_t seenByTheOtherPeer = 0;
    for (int32_t step = 0; step < 60; ++step) {
        game.Step();
        seenByTheOtherPeer = std::max(seenByTheOtherPeer, game.ClientBullets(1).size());
    }
    EXPECT_GT(seenByTheOtherPeer, 0u);
    EXPECT_EQ(game.SentBy<Command_C2S_Damage>(0).size(), 3u);
    EXPECT_TRUE(game.SentBy<Command_C2S_Damage>(1).empty());
    EXPECT_EQ(DamageTaken(enemy), 30.0f);
    const std::pair<int32_t, int32_t> rawHit{enemy.objectId, 10};
    EXPECT_EQ(game.ShownDamage(1), (std::vector<std::pair<int32_t, int32_t>>(3, rawHit)));
}

}  // namespace
}  // namespace KwM::Game
