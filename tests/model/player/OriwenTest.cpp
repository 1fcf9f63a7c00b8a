#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkillTotals.h"
#include "model/player/ClientPlayerOriwen.h"
#include "model/player/ServerPlayerOriwen.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Player::ClientPlayerOriwen;
using KwM::Player::ServerOriwenBulletSub1;

// Her skills stand 96 ahead: 96 x 96 squares, the storm 192 long so that what it pushes stays in.
constexpr float kOriwenSkillX = kHeroineX + 96.0f;

std::vector<std::pair<std::u16string, float>> OriwenValues()
{
    return {
        {u"PlayerOriwen_MP_Repair", 0.0f}, {u"PlayerOriwen_HP_Repair", 0.0f},
        {u"PlayerOriwen_Bullet_Attack", 10.5f}, {u"PlayerOriwen_Bullet_Count", 3.0f},
        {u"PlayerOriwen_Bullet_AttackSpeed", 10.0f}, {u"PlayerOriwen_Bullet_Angle", 0.0f},
        {u"PlayerOriwen_Bullet_Radius", 8.0f},
        {u"PlayerOriwen_Bullet_Sub1_Attack", 10.7f}, {u"PlayerOriwen_Bullet_Sub1_ExistingTime", 60.0f},
        {u"PlayerOriwen_Bullet_Sub1_Width", 96.0f}, {u"PlayerOriwen_Bullet_Sub1_Height", 96.0f},
        {u"PlayerOriwen_Bullet_Sub1_DistanceForward", 96.0f}, {u"PlayerOriwen_Bullet_Sub1_DistanceForwardOffset", 0.0f},
        {u"PlayerOriwen_Bullet_Sub2_Attack", 10.0f}, {u"PlayerOriwen_Bullet_Sub2_ExistingTime", 100.0f},
        {u"PlayerOriwen_Bullet_Sub2_Ex1", 20.0f}, {u"PlayerOriwen_Bullet_Sub2_Width", 96.0f},
        {u"PlayerOriwen_Bullet_Sub2_Height", 96.0f}, {u"PlayerOriwen_Bullet_Sub2_DistanceForward", 96.0f},
        {u"PlayerOriwen_Bullet_Sub2_DistanceForwardOffset", 0.0f},
        {u"PlayerOriwen_Bullet_Spell_Attack", 2.0f}, {u"PlayerOriwen_Bullet_Spell_ExistingTime", 30.0f},
        {u"PlayerOriwen_Bullet_Spell_Ex1", 1.0f}, {u"PlayerOriwen_Bullet_Spell_Width", 192.0f},
        {u"PlayerOriwen_Bullet_Spell_Height", 96.0f}, {u"PlayerOriwen_Bullet_Spell_DistanceForward", 96.0f},
        {u"PlayerOriwen_Bullet_Spell_DistanceForwardOffset", 0.0f},
    };
}

struct OriwenTest : ::testing::Test {
    KindHarness game{HeroineSetup(ClientPlayerOriwen::kKind, OriwenValues())};

    void SetUp() override { game.PlaceHeroine(0, kHeroineX, kHeroineZ, 1.0f, 0.0f); }
};

// The skills deal the set's Attack at every level; the level lengthens them (x 1.4 at level 2).
// The gust hurts each enemy twice, once. The whirl re-hits every 20 ticks: ages 0-100 (6 times),
// 0-140 at level 2 (8 times). The storm hits on each of its ticks: ages 0-30, or 0-36 at level 1.
constexpr AttackTotal kOriwenTotals[] = {
    {"Normal", 0, 0, kOriwenSkillX, 3 * 10.0f},     {"NormalAtLevel5", 0, 5, kOriwenSkillX, 3 * 15.0f},
    {"Sub1", 1, 0, kOriwenSkillX, 20 * 2 * 10.0f},  {"Sub1AtLevel2", 1, 2, kOriwenSkillX, 20 * 2 * 10.0f},
    {"Sub2", 2, 0, kOriwenSkillX, 20 * 6 * 10.0f},  {"Sub2AtLevel2", 2, 2, kOriwenSkillX, 20 * 8 * 10.0f},
    {"Spell", 3, 0, kOriwenSkillX, 20 * 31 * 2.0f}, {"SpellAtLevel1", 3, 1, kOriwenSkillX, 20 * 37 * 2.0f},
};

struct OriwenTotalTest : OriwenTest, ::testing::WithParamInterface<AttackTotal> {};

TEST_P(OriwenTotalTest, CrowdLosesTheTotalWorkedOutByHand)
{
    const AttackTotal& attack = GetParam();
    const std::vector<DummyEnemy*> crowd = AddCrowd(game, attack.crowdX, kHeroineZ);
    ASSERT_TRUE(FireAndWait(game, attack.type, attack.level, 200));
    EXPECT_EQ(TotalDamage(crowd), attack.total);
}

INSTANTIATE_TEST_SUITE_P(Cases, OriwenTotalTest, ::testing::ValuesIn(kOriwenTotals),
                         [](const auto& info) { return std::string(info.param.name); });

struct StunCase {
    float efficacy;
    int32_t frames;
};

struct OriwenStunTest : OriwenTest, ::testing::WithParamInterface<StunCase> {};

// An enemy that walks into a 60-tick gust at its age 10 is stunned for the 50 ticks left, scaled
// by its stun efficacy; the clients make their stun effect for it.
TEST_P(OriwenStunTest, GustStunsUntilItEnds)
{
    DummyEnemy& enemy = game.AddEnemy(kOriwenSkillX, kHeroineZ + 200.0f);
    enemy.stunEfficacy = GetParam().efficacy;
    ASSERT_TRUE(FireAndWait(game, 1, 0, 0));
    ASSERT_TRUE(game.StepUntil([&] { return !game.ServerBullets().empty(); }, 10));
    const ServerBullet& gust = *game.ServerBullets().front();
    game.Step(10 - gust.age);
    Placing::At(enemy, kOriwenSkillX, 0.0f, kHeroineZ);
    game.Step();
    const auto* stun = enemy.FindAffecter(ServerOriwenBulletSub1::kStunName);
    ASSERT_NE(stun, nullptr);
    EXPECT_EQ(stun->GetRemainingFrames(), GetParam().frames);
    EXPECT_EQ(DamageTaken(enemy), 20.0f);
    game.Step(5);
    EXPECT_EQ(game.Mirror(0, enemy)->VisualAffecterCount(5), 1);
    EXPECT_EQ(game.Mirror(0, enemy)->AffecterCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, OriwenStunTest, ::testing::Values(StunCase{1.0f, 50}, StunCase{0.5f, 25}));

// The storm pushes an enemy along its direction on each tick it hits it; the heroine standing in
// it is neither hurt nor moved.
TEST_F(OriwenTest, StormPushesEnemiesOnly)
{
    DummyEnemy& enemy = game.AddEnemy(kOriwenSkillX - 48.0f, kHeroineZ);
    ASSERT_TRUE(FireAndWait(game, 3, 0, 0));
    ASSERT_TRUE(game.StepUntil([&] { return !game.ServerBullets().empty(); }, 10));
    ASSERT_TRUE(game.StepUntil([&] { return game.ServerBullets().empty(); }, 60));
    game.Step();  // the enemy takes up its body's last move
    EXPECT_EQ(DamageTaken(enemy), 31 * 2.0f);
    EXPECT_FLOAT_EQ(enemy.x, kOriwenSkillX - 48.0f + 31.0f);
    EXPECT_EQ(enemy.z, kHeroineZ);
    EXPECT_EQ(game.ServerHeroine(0).x, kHeroineX);
    EXPECT_EQ(DamageTaken(game.ServerHeroine(0)), 0.0f);
}

// A whirl whose interval from data is below one tick re-hits on every tick (ages 0-100) instead
// of dividing by zero.
TEST(OriwenDataTest, WhirlWithoutAnIntervalReHitsOnEveryTick)
{
    std::vector<std::pair<std::u16string, float>> values = OriwenValues();
    values.emplace_back(u"PlayerOriwen_Bullet_Sub2_Ex1", 0.0f);
    KindHarness game(HeroineSetup(ClientPlayerOriwen::kKind, values));
    game.PlaceHeroine(0, kHeroineX, kHeroineZ, 1.0f, 0.0f);
    DummyEnemy& enemy = game.AddEnemy(kOriwenSkillX, kHeroineZ, 5000.0f);
    ASSERT_TRUE(FireAndWait(game, 2, 0, 150));
    EXPECT_EQ(DamageTaken(enemy), 101 * 10.0f);
}

}  // namespace
}  // namespace KwM::Game
