#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "OneHeroineTest.h"
#include "data/SaveData.h"
#include "model/client/Enemy.h"
#include "model/player/PlayerTurnell.h"
#include "model/player/SPlayerTurnell.h"
#include "model/testing/NoticeKit.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Player::PlayerTurnell;
using KwM::Player::SPlayerTurnellBulletSpellAffecter;
using KwM::Player::SPlayerTurnellBulletSub1Affecter;
using KwM::Player::SPlayerTurnellBulletSub2Affecter;

constexpr float kTurnellAheadX = kHeroineX + 64.0f;  // where her skills are centred
constexpr int32_t kDuration = 100;
constexpr int32_t kCircleLife = 20;
constexpr int32_t kBetrayAchievement = 17;

// Turnell facing east with circles of radius 48 centred 64 ahead of her, each lasting 20 ticks
// and putting its effect on for 100.
KindHarness::Setup TurnellSetup()
{
    std::vector<std::pair<std::u16string, float>> values = {{u"PlayerTurnell_MP", 100.0f}, {u"PlayerTurnell_MP_Repair", 0.0f}};
    for (const std::u16string set : {u"PlayerTurnell_Bullet_Sub1", u"PlayerTurnell_Bullet_Sub2", u"PlayerTurnell_Bullet_Spell"}) {
        for (const auto& [suffix, value] : std::vector<std::pair<std::u16string, float>>{
                 {u"_ExistingTime", static_cast<float>(kCircleLife)}, {u"_Duration", static_cast<float>(kDuration)},
                 {u"_Radius", 48.0f}, {u"_DistanceForward", 64.0f}, {u"_CoolTime", 30.0f}, {u"_MP", 20.0f}}) {
            values.emplace_back(set + suffix, value);
        }
    }
    return OneHeroine(PlayerTurnell::kKind, std::move(values));
}

struct TurnellTest : OneHeroineTest {
    TurnellTest() : OneHeroineTest(TurnellSetup()) {}
};

struct EffectCase {
    const char* name;
    int32_t type;
    int32_t level;
    const char* effect;
    size_t affected;  // of the three enemies in the circle
    int32_t frames;   // Duration grown by a fifth per level
};

constexpr EffectCase kEffectCases[] = {
    {"Sub1", 1, 0, SPlayerTurnellBulletSub1Affecter::kName, 3, kDuration},
    {"Sub2AtLevel2", 2, 2, SPlayerTurnellBulletSub2Affecter::kName, 1, 140},
    {"SpellAtLevel1", 3, 1, SPlayerTurnellBulletSpellAffecter::kName, 3, 120},
};

struct TurnellEffectTest : TurnellTest, ::testing::WithParamInterface<EffectCase> {};

// Each skill puts its effect on as many enemies as it may touch, for its grown length, deals no
// damage, shows the betrayal look on the clients, and lives its own unscaled lifetime.
TEST_P(TurnellEffectTest, PutsItsEffectOnWhatItTouches)
{
    const EffectCase& c = GetParam();
    std::vector<DummyEnemy*> enemies;
    for (const float dz : {-24.0f, 0.0f, 24.0f}) enemies.push_back(&game.AddEnemy(kTurnellAheadX, kHeroineZ + dz));
    game.SetAttackLevel(0, c.type, c.level);
    FireWhenSynced(c.type);
    const auto affected = [&] {
        size_t count = 0;
        for (const DummyEnemy* enemy : enemies) count += enemy->FindAffecter(c.effect) != nullptr ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(game.StepUntil([&] { return affected() > 0; }, 10));
    for (const DummyEnemy* enemy : enemies) {
        if (const auto* effect = enemy->FindAffecter(c.effect)) {
            EXPECT_EQ(effect->GetRemainingFrames(), c.frames);
        }
    }
    const int32_t castAt = game.Steps();
    ASSERT_TRUE(game.StepUntil([&] { return game.ServerBullets().empty(); }, kCircleLife + 2));
    if (c.affected > 1) {
        EXPECT_EQ(game.Steps() - castAt, kCircleLife);
    }
    game.Step(6);
    EXPECT_EQ(affected(), c.affected);
    for (const DummyEnemy* enemy : enemies) {
        EXPECT_EQ(DamageTaken(*enemy), 0.0f);
        const bool holds = enemy->FindAffecter(c.effect) != nullptr;
        EXPECT_EQ(game.Mirror(0, *enemy)->VisualAffecterCount(9), holds ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TurnellEffectTest, ::testing::ValuesIn(kEffectCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A turned enemy is on the players' side in both worlds for as long as the effect lasts, and the
// clients count one betrayal for it, not one a tick; one that may not be turned keeps its side.
TEST_F(TurnellTest, SpellTurnsWhatMayBeTurnedForTheEffectsLength)
{
    DummyEnemy& turnable = game.AddEnemy(kTurnellAheadX, kHeroineZ - 20.0f);
    turnable.canBeTurned = true;
    DummyEnemy& steadfast = game.AddEnemy(kTurnellAheadX, kHeroineZ + 20.0f);
    SaveData::Instance().eventCounters[kBetrayAchievement] = 0;
    FireWhenSynced(3);
    const char* effect = SPlayerTurnellBulletSpellAffecter::kName;
    ASSERT_TRUE(game.StepUntil([&] { return turnable.FindAffecter(effect) != nullptr; }, 10));
    game.Step(kDuration / 2);
    EXPECT_FALSE(turnable.hostile);
    EXPECT_FALSE(static_cast<Enemy*>(game.Mirror(0, turnable))->hostile);
    EXPECT_TRUE(steadfast.hostile);
    EXPECT_NE(steadfast.FindAffecter(effect), nullptr);
    EXPECT_EQ(game.Mirror(0, steadfast)->VisualAffecterCount(9), 1);
    ASSERT_TRUE(game.StepUntil([&] { return turnable.FindAffecter(effect) == nullptr; }, kDuration));
    game.Step(12);
    EXPECT_TRUE(turnable.hostile);
    EXPECT_TRUE(static_cast<Enemy*>(game.Mirror(0, turnable))->hostile);
    EXPECT_EQ(SaveData::Instance().eventCounters[kBetrayAchievement], 1);
}

// Sub1 sends a walking enemy back toward where it entered while the effect lasts; a second hit
// starts the effect over at its full length rather than adding to what was left.
TEST_F(TurnellTest, Sub1SendsAnEnemyBackAndASecondHitStartsItOver)
{
    DummyEnemy& walker = game.AddEnemy(kTurnellAheadX - 40.0f, kHeroineZ);
    walker.baseSpeed = walker.chaseSpeed = 1.0f;
    ASSERT_TRUE(game.Sync());
    game.Step(30);
    ASSERT_GT(walker.x, kTurnellAheadX - 20.0f);  // on its way to the goal in the east
    FireWhenSynced(1);
    const char* effect = SPlayerTurnellBulletSub1Affecter::kName;
    ASSERT_TRUE(game.StepUntil([&] { return walker.FindAffecter(effect) != nullptr; }, 10));
    const float turnedAt = walker.x;
    game.Step(30);
    EXPECT_LT(walker.x, turnedAt - 10.0f);
    ASSERT_TRUE(game.Fire(0, 1));
    ASSERT_TRUE(game.StepUntil([&] { return walker.FindAffecter(effect)->GetRemainingFrames() > kDuration - 30; }, 10));
    EXPECT_EQ(walker.FindAffecter(effect)->GetRemainingFrames(), kDuration);
    ASSERT_TRUE(game.StepUntil([&] { return walker.FindAffecter(effect) == nullptr; }, kDuration + 1));
    const float releasedAt = walker.x;
    game.Step(40);
    EXPECT_GT(walker.x, releasedAt + 10.0f);
}

struct GoalCase {
    const char* name;
    bool turned;  // by Sub2 before it reaches the goal
};

constexpr GoalCase kGoalCases[] = {
    {"OfTheEnemiesSide", false},
    {"TurnedToThePlayersSide", true},
};

// A goal right of Turnell's reach, for an enemy sent there once her skill has done its work.
constexpr Common::StagePoint kGoal{480.0f, 288.0f};

struct TurnellGoalTest : OneHeroineTest, ::testing::WithParamInterface<GoalCase> {
    TurnellGoalTest() : OneHeroineTest(GoalSetup()) {}

    static KindHarness::Setup GoalSetup()
    {
        KindHarness::Setup setup = TurnellSetup();
        setup.goals = std::vector<Common::StagePoint>{kGoal};
        return setup;
    }
};

// An enemy that came from the enemies' side escapes at the goal in a wave whichever side it fights
// on: the defence loses a life, every client is told, and the enemy leaves.
TEST_P(TurnellGoalTest, AnEnemyEscapesWhicheverSideItFightsOn)
{
    DummyEnemy& added = game.AddEnemy(kTurnellAheadX, kHeroineZ);
    added.canBeTurned = true;
    const ReferencePtr<SEnemy> enemy = ReferencePtr<SEnemy>::Share(&added);
    if (GetParam().turned) {
        FireWhenSynced(2);
        ASSERT_TRUE(game.StepUntil([&] { return !enemy->hostile; }, 10));
    } else {
        ASSERT_TRUE(game.Sync());
    }
    int32_t escapes = 0;
    Testing::Fill(game.Client(0).callbacks.enemyEscaped, [&escapes](Enemy&) { ++escapes; });
    game.Server().SetState(kStateWave);
    const int32_t life = game.Server().GetField(0)->life;
    ASSERT_EQ(life, 20);

    enemy->Warp(kGoal.x, kGoal.y);
    ASSERT_TRUE(game.StepUntil([&] { return game.Server().GetField(0)->life < life; }, 3));
    EXPECT_EQ(enemy->hostile, !GetParam().turned);
    EXPECT_EQ(game.Server().GetField(0)->life, life - 1);
    EXPECT_EQ(enemy->GetWorld(), nullptr);
    ASSERT_TRUE(game.StepUntil([&] { return escapes > 0; }, 12));
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(game.Client(0).GetField(0)->life, life - 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, TurnellGoalTest, ::testing::ValuesIn(kGoalCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace KwM::Game
