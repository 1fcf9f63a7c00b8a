#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "SkillTotals.h"
#include "model/player/PlayerBraskor.h"
#include "model/player/SPlayerBraskor.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Player::PlayerBraskor;
using KwM::Player::SPlayerBraskorBulletSub1;

// Sub1's rectangles (64 x 64) stand 200 ahead along her facing and 30 degrees to either side, far
// enough apart that a crowd in the middle one is clear of the others. The blasts (radius 64)
// stand 96 ahead.
constexpr float kFanX = kHeroineX + 200.0f;
constexpr float kBlastX = kHeroineX + 96.0f;

std::vector<std::pair<std::u16string, float>> BraskorValues()
{
    return {
        {u"PlayerBraskor_MP_Repair", 0.0f}, {u"PlayerBraskor_HP_Repair", 0.0f},
        {u"PlayerBraskor_Bullet_Attack", 10.5f}, {u"PlayerBraskor_Bullet_Count", 3.0f},
        {u"PlayerBraskor_Bullet_AttackSpeed", 10.0f}, {u"PlayerBraskor_Bullet_Angle", 0.0f},
        {u"PlayerBraskor_Bullet_Radius", 8.0f},
        {u"PlayerBraskor_Bullet_Sub1_Attack", 10.5f}, {u"PlayerBraskor_Bullet_Sub1_ExistingTime", 100.0f},
        {u"PlayerBraskor_Bullet_Sub1_Ex1", 25.0f}, {u"PlayerBraskor_Bullet_Sub1_Width", 64.0f},
        {u"PlayerBraskor_Bullet_Sub1_Height", 64.0f}, {u"PlayerBraskor_Bullet_Sub1_DistanceForward", 200.0f},
        {u"PlayerBraskor_Bullet_Sub1_DistanceForwardOffset", 0.0f},
        {u"PlayerBraskor_Bullet_Sub2_Attack", 10.0f}, {u"PlayerBraskor_Bullet_Sub2_ExistingTime", 100.0f},
        {u"PlayerBraskor_Bullet_Sub2_Ex1", 20.0f}, {u"PlayerBraskor_Bullet_Sub2_Ex2", 30.0f},
        {u"PlayerBraskor_Bullet_Sub2_Radius", 64.0f}, {u"PlayerBraskor_Bullet_Sub2_DistanceForward", 96.0f},
        {u"PlayerBraskor_Bullet_Spell_Attack", 20.0f}, {u"PlayerBraskor_Bullet_Spell_ExistingTime", 60.0f},
        {u"PlayerBraskor_Bullet_Spell_Ex1", 20.0f}, {u"PlayerBraskor_Bullet_Spell_Ex2", 0.0f},
        {u"PlayerBraskor_Bullet_Spell_Radius", 64.0f}, {u"PlayerBraskor_Bullet_Spell_DistanceForward", 96.0f},
    };
}

struct BraskorTest : ::testing::Test {
    KindHarness game{HeroineSetup(PlayerBraskor::kKind, BraskorValues())};

    void SetUp() override { game.PlaceHeroine(0, kHeroineX, kHeroineZ, 1.0f, 0.0f); }
};

// Sub1 burns at ages 0, 25, 50, 75 and 100 for trunc(10.5 x 1.2) = 12 at any level. Sub2 lies
// still until age 30, where the crowd enters it, then burns again at 40, 60, 80 and 100;
// trunc(10 x 1.4) = 14 at level 2. The Spell, without delay, burns at 0, 20, 40 and 60.
constexpr AttackTotal kTotals[] = {
    {"Normal", 0, 0, kBlastX, 3 * 10.0f},
    {"NormalAtLevel5", 0, 5, kBlastX, 3 * 15.0f},
    {"Sub1", 1, 0, kFanX, 20 * 5 * 12.0f},
    {"Sub1AtLevel3", 1, 3, kFanX, 20 * 5 * 12.0f},
    {"Sub2", 2, 0, kBlastX, 20 * 5 * 10.0f},
    {"Sub2AtLevel2", 2, 2, kBlastX, 20 * 5 * 14.0f},
    {"Spell", 3, 0, kBlastX, 20 * 4 * 20.0f},
    {"SpellAtLevel1", 3, 1, kBlastX, 20 * 4 * 24.0f},
};

struct BraskorTotalTest : BraskorTest, ::testing::WithParamInterface<AttackTotal> {};

TEST_P(BraskorTotalTest, CrowdLosesTheTotalWorkedOutByHand)
{
    const AttackTotal& attack = GetParam();
    const std::vector<DummyEnemy*> crowd = AddCrowd(game, attack.crowdX, kHeroineZ);
    ASSERT_TRUE(FireAndWait(game, attack.type, attack.level, 150));
    EXPECT_EQ(TotalDamage(crowd), attack.total);
}

INSTANTIATE_TEST_SUITE_P(Cases, BraskorTotalTest, ::testing::ValuesIn(kTotals),
                         [](const auto& info) { return std::string(info.param.name); });

// The side rectangles enter the world first, along her facing turned by -30 and +30 degrees.
TEST_F(BraskorTest, Sub1LaysAFanWithTheSidesFirst)
{
    ASSERT_TRUE(FireAndWait(game, 1, 0, 0));
    ASSERT_TRUE(game.StepUntil([&] { return !game.ServerBullets().empty(); }, 10));
    const std::vector<ServerBullet*> fan = game.ServerBullets();
    ASSERT_EQ(fan.size(), 3u);
    const float turns[] = {-30.0f, 30.0f, 0.0f};
    for (size_t index = 0; index < fan.size(); ++index) {
        const float radians = turns[index] * 3.1415927f / 180.0f;
        EXPECT_EQ(fan[index]->GetBulletKind(), SPlayerBraskorBulletSub1::kKind);
        EXPECT_NEAR(fan[index]->directionX, std::cos(radians), 1e-5f) << index;
        EXPECT_NEAR(fan[index]->directionZ, std::sin(radians), 1e-5f) << index;
        EXPECT_NEAR(fan[index]->x, kHeroineX + 200.0f * std::cos(radians), 1e-3f) << index;
        EXPECT_NEAR(fan[index]->z, kHeroineZ + 200.0f * std::sin(radians), 1e-3f) << index;
        EXPECT_EQ(fan[index]->attacker, 0);
    }
}

struct TrapCase {
    const char* name;
    int32_t type;
    float spotX;
    float trapHp;
    float lost;  // by the trap, or its whole HP when it breaks
    bool breaks;
};

// Traps burn at the first tick of each period only, once the delay is over: Sub1 at 0, 25, 50,
// 75 and 100; Sub2 at 40, 60, 80 and 100 (not at 30, where its delay ends); the Spell breaks a
// trap of 30 HP at its second burn.
constexpr TrapCase kTrapCases[] = {
    {"Sub1", 1, kFanX, 100.0f, 5 * 12.0f, false},
    {"Sub2", 2, kBlastX, 100.0f, 4 * 10.0f, false},
    {"SpellBreaksIt", 3, kBlastX, 30.0f, 30.0f, true},
};

struct BraskorTrapTest : BraskorTest, ::testing::WithParamInterface<TrapCase> {};

TEST_P(BraskorTrapTest, BlastsBurnThePlayersOwnTrapsOncePerPeriod)
{
    const TrapCase& blast = GetParam();
    STrap* placed = game.PlaceTrap(1, blast.spotX, kHeroineZ);
    ASSERT_NE(placed, nullptr);
    const ReferencePtr<STrap> trap = ReferencePtr<STrap>::Share(placed);
    ASSERT_LT(std::hypot(trap->x - blast.spotX, trap->z - kHeroineZ), 32.0f);
    trap->hp = trap->maxHp = blast.trapHp;
    ASSERT_TRUE(FireAndWait(game, blast.type, 0, 150));
    EXPECT_EQ(trap->maxHp - std::max(trap->hp, 0.0f), blast.lost);
    EXPECT_EQ(trap->GetWorld() == nullptr, blast.breaks);
}

INSTANTIATE_TEST_SUITE_P(Cases, BraskorTrapTest, ::testing::ValuesIn(kTrapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Sub1 burns the traps in the rectangle her aim marker shows: Width (64) across its way and Height
// (32) along it. A trap (a tile's square) 40 beside the middle rectangle burns; one 40 past its end
// does not.
TEST(BraskorSub1TrapTest, TrapsBurnInTheRectangleHerMarkerShows)
{
    std::vector<std::pair<std::u16string, float>> values = BraskorValues();
    values.emplace_back(u"PlayerBraskor_Bullet_Sub1_Height", 32.0f);
    values.emplace_back(u"PlayerBraskor_Bullet_Sub1_DistanceForward", 300.0f);  // the sides stand far off
    KindHarness game(HeroineSetup(PlayerBraskor::kKind, values));
    constexpr float kX = 48.0f;
    constexpr float kMiddleX = kX + 300.0f;
    game.PlaceHeroine(0, kX, kHeroineZ, 1.0f, 0.0f);
    const ReferencePtr<STrap> beside = ReferencePtr<STrap>::Share(game.PlaceTrap(1, kMiddleX, kHeroineZ + 40.0f));
    const ReferencePtr<STrap> pastEnd = ReferencePtr<STrap>::Share(game.PlaceTrap(1, kMiddleX + 40.0f, kHeroineZ));
    ASSERT_TRUE(beside && pastEnd);
    ASSERT_TRUE(FireAndWait(game, 1, 0, 10));
    EXPECT_EQ(beside->maxHp - beside->hp, 12.0f);
    EXPECT_EQ(pastEnd->hp, pastEnd->maxHp);
}

// A blast whose period from data is below one tick and whose delay is negative burns on every
// tick from its first (ages 0-100) instead of dividing by zero or waiting for ever.
TEST(BraskorDataTest, BlastWithoutPeriodOrDelayBurnsOnEveryTick)
{
    std::vector<std::pair<std::u16string, float>> values = BraskorValues();
    values.emplace_back(u"PlayerBraskor_Bullet_Sub2_Ex1", 0.0f);
    values.emplace_back(u"PlayerBraskor_Bullet_Sub2_Ex2", -5.0f);
    KindHarness game(HeroineSetup(PlayerBraskor::kKind, values));
    game.PlaceHeroine(0, kHeroineX, kHeroineZ, 1.0f, 0.0f);
    DummyEnemy& enemy = game.AddEnemy(kBlastX, kHeroineZ, 5000.0f);
    ASSERT_TRUE(FireAndWait(game, 2, 0, 150));
    EXPECT_EQ(DamageTaken(enemy), 101 * 10.0f);
}

}  // namespace
}  // namespace KwM::Game
