#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkillTotals.h"
#include "model/player/PlayerHalvessa.h"
#include "model/player/SPlayerHalvessa.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Player::PlayerHalvessa;

// Her skills stand 96 ahead: 96 x 96 squares and a circle of radius 64.
constexpr float kSkillX = kHeroineX + 96.0f;

std::vector<std::pair<std::u16string, float>> HalvessaValues()
{
    return {
        {u"PlayerHalvessa_MP_Repair", 0.0f}, {u"PlayerHalvessa_HP_Repair", 0.0f},
        {u"PlayerHalvessa_Bullet_Attack", 10.5f}, {u"PlayerHalvessa_Bullet_Count", 3.0f},
        {u"PlayerHalvessa_Bullet_AttackSpeed", 10.0f}, {u"PlayerHalvessa_Bullet_Angle", 0.0f},
        {u"PlayerHalvessa_Bullet_Radius", 8.0f},
        {u"PlayerHalvessa_Bullet_Sub1_Attack", 10.5f}, {u"PlayerHalvessa_Bullet_Sub1_ExistingTime", 60.0f},
        {u"PlayerHalvessa_Bullet_Sub1_Ex1", 0.0f}, {u"PlayerHalvessa_Bullet_Sub1_Ex2", 3.0f},
        {u"PlayerHalvessa_Bullet_Sub1_Width", 96.0f}, {u"PlayerHalvessa_Bullet_Sub1_Height", 96.0f},
        {u"PlayerHalvessa_Bullet_Sub1_DistanceForward", 96.0f},
        {u"PlayerHalvessa_Bullet_Sub1_DistanceForwardOffset", 0.0f},
        {u"PlayerHalvessa_Bullet_Sub2_Attack", 10.0f}, {u"PlayerHalvessa_Bullet_Sub2_ExistingTime", 100.0f},
        {u"PlayerHalvessa_Bullet_Sub2_Ex1", 25.0f}, {u"PlayerHalvessa_Bullet_Sub2_Width", 96.0f},
        {u"PlayerHalvessa_Bullet_Sub2_Height", 96.0f}, {u"PlayerHalvessa_Bullet_Sub2_DistanceForward", 96.0f},
        {u"PlayerHalvessa_Bullet_Sub2_DistanceForwardOffset", 0.0f},
        {u"PlayerHalvessa_Bullet_Spell_Attack", 5.0f}, {u"PlayerHalvessa_Bullet_Spell_ExistingTime", 100.0f},
        {u"PlayerHalvessa_Bullet_Spell_Ex1", 40.0f}, {u"PlayerHalvessa_Bullet_Spell_Ex2", 2.0f},
        {u"PlayerHalvessa_Bullet_Spell_Radius", 64.0f}, {u"PlayerHalvessa_Bullet_Spell_DistanceForward", 96.0f},
    };
}

struct HalvessaTest : ::testing::Test {
    KindHarness game{HeroineSetup(PlayerHalvessa::kKind, HalvessaValues())};

    void SetUp() override { game.PlaceHeroine(0, kHeroineX, kHeroineZ, 1.0f, 0.0f); }
};

// Sub1 hurts each enemy once, trunc(10.5 x 1.4) = 14 at level 2. Sub2 re-hits every 25 ticks:
// ages 0-100, five times. The Spell re-hits every 40: ages 0, 40 and 80; trunc(5 x 1.4) = 7 at
// level 2.
constexpr AttackTotal kHalvessaTotals[] = {
    {"Normal", 0, 0, kSkillX, 3 * 10.0f},    {"NormalAtLevel5", 0, 5, kSkillX, 3 * 15.0f},
    {"Sub1", 1, 0, kSkillX, 20 * 10.0f},     {"Sub1AtLevel2", 1, 2, kSkillX, 20 * 14.0f},
    {"Sub2", 2, 0, kSkillX, 20 * 5 * 10.0f}, {"Sub2AtLevel1", 2, 1, kSkillX, 20 * 5 * 12.0f},
    {"Spell", 3, 0, kSkillX, 20 * 3 * 5.0f}, {"SpellAtLevel2", 3, 2, kSkillX, 20 * 3 * 7.0f},
};

struct HalvessaTotalTest : HalvessaTest, ::testing::WithParamInterface<AttackTotal> {};

TEST_P(HalvessaTotalTest, CrowdLosesTheTotalWorkedOutByHand)
{
    const AttackTotal& attack = GetParam();
    const std::vector<DummyEnemy*> crowd = AddCrowd(game, attack.crowdX, kHeroineZ);
    ASSERT_TRUE(FireAndWait(game, attack.type, attack.level, 150));
    EXPECT_EQ(TotalDamage(crowd), attack.total);
}

INSTANTIATE_TEST_SUITE_P(Cases, HalvessaTotalTest, ::testing::ValuesIn(kHalvessaTotals),
                         [](const auto& info) { return std::string(info.param.name); });

struct GrowthCase {
    float growthTime;
    int32_t reachedAt;  // the age at which the field reaches 40 ahead of its centre
};

// Halvessa with her Sub1's growth time set; the later value replaces the one above.
struct HalvessaGrowthTest : ::testing::TestWithParam<GrowthCase> {
    KindHarness game{HeroineSetup(PlayerHalvessa::kKind, GrowingIn(GetParam().growthTime))};

    static std::vector<std::pair<std::u16string, float>> GrowingIn(float growthTime)
    {
        std::vector<std::pair<std::u16string, float>> values = HalvessaValues();
        values.emplace_back(u"PlayerHalvessa_Bullet_Sub1_Ex1", growthTime);
        return values;
    }

    void SetUp() override { game.PlaceHeroine(0, kHeroineX, kHeroineZ, 1.0f, 0.0f); }
};

// Sub1 grows evenly over its growth time (half its 96 width plus a body of 6 reaches 40 ahead at
// age 22 of 30), or stands at its full size at once. What it reaches is pushed straight away from
// its centre; an enemy that takes no knock-back is hurt where it stands.
TEST_P(HalvessaGrowthTest, FieldGrowsAndPushesWhatItReachesAway)
{
    DummyEnemy& pushed = game.AddEnemy(kSkillX + 40.0f, kHeroineZ);
    DummyEnemy& anchored = game.AddEnemy(kSkillX - 40.0f, kHeroineZ);
    anchored.canBeKnockedBack = false;
    ASSERT_TRUE(FireAndWait(game, 1, 0, 0));
    ASSERT_TRUE(game.StepUntil([&] { return !game.ServerBullets().empty(); }, 10));
    const ServerBullet& field = *game.ServerBullets().front();
    ASSERT_TRUE(game.StepUntil([&] { return DamageTaken(pushed) > 0.0f; }, 40));
    EXPECT_EQ(field.age - 1, GetParam().reachedAt);
    EXPECT_EQ(DamageTaken(anchored), 10.0f);
    game.Step(20);
    EXPECT_GT(pushed.x, kSkillX + 40.0f + 3.0f);
    EXPECT_EQ(pushed.z, kHeroineZ);
    EXPECT_EQ(anchored.x, kSkillX - 40.0f);
    EXPECT_EQ(DamageTaken(pushed), 10.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, HalvessaGrowthTest, ::testing::Values(GrowthCase{0.0f, 0}, GrowthCase{30.0f, 22}));

// Every hit of the Spell gives back 2 MP: twenty enemies at once give 40, but never more than
// her maximum.
TEST_F(HalvessaTest, SpellRefillsMpUpToHerMaximum)
{
    const std::vector<DummyEnemy*> crowd = AddCrowd(game, kSkillX, kHeroineZ);
    game.ServerHeroine(0).mp = 50.0f;
    ASSERT_TRUE(FireAndWait(game, 3, 0, 0));
    ASSERT_TRUE(game.StepUntil([&] { return TotalDamage(crowd) > 0.0f; }, 10));
    EXPECT_EQ(game.ServerHeroine(0).mp, 90.0f);
    ASSERT_TRUE(game.StepUntil([&] { return TotalDamage(crowd) > 100.0f; }, 50));
    EXPECT_EQ(game.ServerHeroine(0).mp, 100.0f);
}

// An enemy standing on the very centre of Sub1 is hurt but has no way out to be pushed along.
TEST_F(HalvessaTest, EnemyOnTheCentreOfTheGrowingFieldStaysPut)
{
    DummyEnemy& enemy = game.AddEnemy(kSkillX, kHeroineZ);
    ASSERT_TRUE(FireAndWait(game, 1, 0, 30));
    EXPECT_EQ(DamageTaken(enemy), 10.0f);
    EXPECT_EQ(enemy.x, kSkillX);
    EXPECT_EQ(enemy.z, kHeroineZ);
}

struct IntervalCase {
    const char* name;
    int32_t type;
    const char16_t* key;
    float damage;
};

// Intervals from data below one tick: Sub2 then re-hits on every tick (ages 0-100), the Spell
// every 120 ticks as the beams do (only at age 0 of its 100).
constexpr IntervalCase kIntervalCases[] = {
    {"Sub2", 2, u"PlayerHalvessa_Bullet_Sub2_Ex1", 101 * 10.0f},
    {"Spell", 3, u"PlayerHalvessa_Bullet_Spell_Ex1", 5.0f},
};

struct HalvessaIntervalTest : ::testing::TestWithParam<IntervalCase> {};

TEST_P(HalvessaIntervalTest, FieldWithoutAnIntervalNeverDividesByZero)
{
    std::vector<std::pair<std::u16string, float>> values = HalvessaValues();
    values.emplace_back(GetParam().key, 0.0f);
    KindHarness game(HeroineSetup(PlayerHalvessa::kKind, values));
    game.PlaceHeroine(0, kHeroineX, kHeroineZ, 1.0f, 0.0f);
    DummyEnemy& enemy = game.AddEnemy(kSkillX, kHeroineZ, 5000.0f);
    ASSERT_TRUE(FireAndWait(game, GetParam().type, 0, 150));
    EXPECT_EQ(DamageTaken(enemy), GetParam().damage);
}

INSTANTIATE_TEST_SUITE_P(Cases, HalvessaIntervalTest, ::testing::ValuesIn(kIntervalCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace KwM::Game
