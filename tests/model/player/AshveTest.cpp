#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "SkillTotals.h"
#include "model/client/Player.h"
#include "model/player/PlayerAshve.h"
#include "model/player/SPlayerAshve.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Player::PlayerAshve;
using KwM::Player::SPlayerAshve;
using KwM::Player::SPlayerAshveBulletSub2;

// An enemy beside her is inside the blast around her (radius 48); one 96 ahead stands where her
// Sub1 and Spell bullets are put, outside it.
constexpr float kBesideX = kHeroineX + 20.0f;
constexpr float kAshveAheadX = kHeroineX + 96.0f;
constexpr int32_t kDelay = 30;

std::vector<std::pair<std::u16string, float>> AshveValues(float delay = kDelay)
{
    return {
        {u"PlayerAshve_MP_Repair", 0.0f}, {u"PlayerAshve_HP_Repair", 0.0f},
        {u"PlayerAshve_Bullet_Attack", 10.0f}, {u"PlayerAshve_Bullet_Count", 1.0f},
        {u"PlayerAshve_Bullet_Angle", 0.0f}, {u"PlayerAshve_Bullet_Radius", 8.0f},
        {u"PlayerAshve_Bullet_Sub1_Attack", 10.0f}, {u"PlayerAshve_Bullet_Sub1_ExistingTime", 120.0f},
        {u"PlayerAshve_Bullet_Sub1_Ex1", 5.0f}, {u"PlayerAshve_Bullet_Sub1_Ex2", delay},
        {u"PlayerAshve_Bullet_Sub1_Radius", 48.0f}, {u"PlayerAshve_Bullet_Sub1_DistanceForward", 96.0f},
        {u"PlayerAshve_Bullet_Sub2_Attack", 2.0f}, {u"PlayerAshve_Bullet_Sub2_Speed", 0.5f},
        {u"PlayerAshve_Bullet_Sub2_Ex1", 2.0f}, {u"PlayerAshve_Bullet_Sub2_ExistingTime", 100.0f},
        {u"PlayerAshve_Bullet_Spell_Attack", 20.0f}, {u"PlayerAshve_Bullet_Spell_ExistingTime", 120.0f},
        {u"PlayerAshve_Bullet_Spell_Ex2", delay}, {u"PlayerAshve_Bullet_Spell_Radius", 48.0f},
        {u"PlayerAshve_Bullet_Spell_DistanceForward", 96.0f},
    };
}

struct AshveTest : ::testing::Test {
    KindHarness game{HeroineSetup(PlayerAshve::kKind, AshveValues())};

    void SetUp() override { game.PlaceHeroine(0, kHeroineX, kHeroineZ, 1.0f, 0.0f); }
};

struct AshveBlastCase {
    const char* name;
    int32_t type;
    float delay;
    float besideLoses;
    float aheadLoses;
};

// Sub1 hurts around her, the Spell where it stands; a delay beyond the lifetime (120) never comes.
constexpr AshveBlastCase kAshveBlastCases[] = {
    {"Sub1AroundHer", 1, kDelay, 10.0f, 0.0f},
    {"SpellWhereItStands", 3, kDelay, 0.0f, 20.0f},
    {"Sub1TooLate", 1, 200.0f, 0.0f, 0.0f},
    {"SpellTooLate", 3, 200.0f, 0.0f, 0.0f},
};

struct AshveBlastTest : ::testing::TestWithParam<AshveBlastCase> {};

TEST_P(AshveBlastTest, BlastHurtsOnceAfterItsDelay)
{
    const AshveBlastCase& blast = GetParam();
    KindHarness game(HeroineSetup(PlayerAshve::kKind, AshveValues(blast.delay)));
    game.PlaceHeroine(0, kHeroineX, kHeroineZ, 1.0f, 0.0f);
    DummyEnemy& beside = game.AddEnemy(kBesideX, kHeroineZ);
    DummyEnemy& ahead = game.AddEnemy(kAshveAheadX, kHeroineZ);
    ASSERT_TRUE(FireAndWait(game, blast.type, 0, kDelay - 2));
    EXPECT_EQ(DamageTaken(beside) + DamageTaken(ahead), 0.0f);
    game.Step(150);
    EXPECT_EQ(DamageTaken(beside), blast.besideLoses);
    EXPECT_EQ(DamageTaken(ahead), blast.aheadLoses);
}

INSTANTIATE_TEST_SUITE_P(Cases, AshveBlastTest, ::testing::ValuesIn(kAshveBlastCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Cast from the first walkable tile toward the field's west edge, the Spell stands 72 past it and
// still blasts the enemies its radius reaches on the field.
TEST(AshveSpellTest, SpellCastPastTheEdgeStillBlasts)
{
    std::vector<std::pair<std::u16string, float>> values = AshveValues();
    values.insert(values.end(), {{u"PlayerAshve_Bullet_Spell_DistanceForward", 120.0f},
                                 {u"PlayerAshve_Bullet_Spell_Radius", 128.0f}});
    KindHarness game(HeroineSetup(PlayerAshve::kKind, values));
    game.PlaceHeroine(0, 48.0f, kHeroineZ, -1.0f, 0.0f);
    DummyEnemy& nearTheEdge = game.AddEnemy(40.0f, kHeroineZ + 16.0f);
    ASSERT_TRUE(FireAndWait(game, 3, 0, kDelay + 10));
    EXPECT_EQ(DamageTaken(nearTheEdge), 20.0f);
}

struct LifeCase {
    const char* name;
    bool wave;
    int32_t life;
    int32_t lifeAfter;
    uint8_t stateAfter;
};

// Sub1 costs 5 life, only while the waves run; the last of it fails the stage.
constexpr LifeCase kLifeCases[] = {
    {"FreeInThePreparation", false, 10, 10, kStatePreparation},
    {"CostsLifeInAWave", true, 10, 5, kStateWave},
    {"LastLifeFailsTheStage", true, 5, 0, kStateFailed},
};

struct AshveLifeTest : AshveTest, ::testing::WithParamInterface<LifeCase> {};

TEST_P(AshveLifeTest, Sub1CostsThePlayersLifeDuringAWave)
{
    const LifeCase& cost = GetParam();
    if (cost.wave) game.Server().SetState(kStateWave);
    game.Server().shield = 0;
    game.Server().GetField(0)->life = cost.life;
    ASSERT_TRUE(FireAndWait(game, 1, 0, kDelay + 5));
    EXPECT_EQ(game.Server().GetField(0)->life, cost.lifeAfter);
    EXPECT_EQ(game.Server().gameState, cost.stateAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, AshveLifeTest, ::testing::ValuesIn(kLifeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// After the blast her HP is set back to its maximum at each of her ticks, also after the
// power-up's cost, until the hold's 90 frames (lifetime - delay) have run out.
TEST_F(AshveTest, BlastKeepsHerHpFullUntilItsLifetimeEnds)
{
    SPlayer& heroine = game.ServerHeroine(0);
    ASSERT_TRUE(FireAndWait(game, 1, 0, kDelay + 5));
    DamageInfo hurt;
    hurt.attack = 100;
    heroine.Damage(false, -1, 0, hurt);
    game.Step();
    EXPECT_EQ(heroine.hp, heroine.maxHp);
    game.Step(30);
    ASSERT_TRUE(game.Fire(0, 2));
    int32_t costs = 0;  // ticks that ended with the power-up's cost not yet made good
    for (int32_t step = 0; step < 40; ++step) {
        const bool wasFull = heroine.hp == heroine.maxHp;
        game.Step();
        EXPECT_TRUE(heroine.hp == heroine.maxHp || (wasFull && heroine.hp == heroine.maxHp - 2.0f)) << step;
        costs += heroine.hp < heroine.maxHp ? 1 : 0;
    }
    EXPECT_GE(costs, 2) << "the power-up took its cost every fifteenth tick, to be made good at the next";
    game.Step(30);
    heroine.Damage(false, -1, 0, hurt);
    game.Step();
    EXPECT_LT(heroine.hp, heroine.maxHp - 90.0f);
}

// The power-up costs 2 HP on the ticks when her own age is a multiple of 15, raises her attack
// multiplier by 2 on the server and on every client (her shot then deals three times its damage),
// and ends after its 100 frames with the empty bullet that marks it.
TEST(AshvePowerUpTest, PowerUpRaisesHerAttackEverywhereAndCostsHpEveryFifteenthTick)
{
    KindHarness::Setup setup = HeroineSetup(PlayerAshve::kKind, AshveValues());
    setup.heroines = {PlayerAshve::kKind, 0};
    KindHarness game(setup);
    game.PlaceHeroine(0, kHeroineX, kHeroineZ, 1.0f, 0.0f);
    game.PlaceHeroine(1, kHeroineX, kHeroineZ + 64.0f, 1.0f, 0.0f);
    DummyEnemy& target = game.AddEnemy(kAshveAheadX, kHeroineZ);
    ASSERT_TRUE(game.Sync());
    SPlayer& heroine = game.ServerHeroine(0);
    ASSERT_TRUE(game.Fire(0, 2));
    ASSERT_TRUE(game.StepUntil([&] { return heroine.FindAffecter(SPlayerAshve::kPowerUpName) != nullptr; }, 10));
    game.Step(10);
    for (int32_t world = 0; world < 2; ++world) {
        EXPECT_EQ(game.ClientHeroine(0, world).attackFactor, 3.0f) << world;
        EXPECT_NE(game.ClientHeroine(0, world).FindAffecter("__PlayerAshvelSub2"), nullptr) << world;
    }
    ASSERT_EQ(game.ServerBullets().size(), 1u);
    EXPECT_EQ(game.ServerBullets().front()->GetBulletKind(), SPlayerAshveBulletSub2::kKind);
    ASSERT_TRUE(game.Fire(0, 0));
    int32_t costs = 0;
    for (int32_t step = 0; step < 60; ++step) {
        const float before = heroine.hp;
        game.Step();
        EXPECT_EQ(heroine.attackFactor, 3.0f);
        if (heroine.hp == before) continue;
        ++costs;
        EXPECT_EQ(heroine.hp, before - 2.0f);
        EXPECT_EQ((heroine.age - 1) % 15, 0) << heroine.age;
    }
    EXPECT_EQ(costs, 4);
    EXPECT_EQ(DamageTaken(target), 30.0f);
    game.Step(60);
    EXPECT_EQ(heroine.FindAffecter(SPlayerAshve::kPowerUpName), nullptr);
    EXPECT_TRUE(game.ServerBullets().empty());
    for (int32_t world = 0; world < 2; ++world) EXPECT_EQ(game.ClientHeroine(0, world).attackFactor, 1.0f) << world;
}

}  // namespace
}  // namespace KwM::Game
