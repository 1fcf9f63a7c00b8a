#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "OneHeroineTest.h"
#include "model/player/PlayerVostrine.h"
#include "model/player/SPlayerVostrine.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Player::PlayerVostrine;
using KwM::Player::SPlayerVostrineBulletSpell;
using KwM::Player::SPlayerVostrineBulletSub1;

constexpr float kVostrineAheadX = kHeroineX + 40.0f;  // where her blows and skills reach

// Vostrine facing east without regeneration: a short blow and a wide sweep that reach 40 ahead,
// a latch 32 x 32 and a holding circle of radius 40, both centred 40 ahead.
KindHarness::Setup VostrineSetup()
{
    std::vector<std::pair<std::u16string, float>> values = {
        {u"PlayerVostrine_HP", 400.0f}, {u"PlayerVostrine_MP", 100.0f},
        {u"PlayerVostrine_HP_Repair", 0.0f}, {u"PlayerVostrine_MP_Repair", 0.0f},
        // The blow: one shot of 10.5 flying from 16 to 56 ahead, lunging her by 2.
        {u"PlayerVostrine_Bullet_Attack", 10.5f}, {u"PlayerVostrine_Bullet_Count", 1.0f},
        {u"PlayerVostrine_Bullet_Angle", 0.0f}, {u"PlayerVostrine_Bullet_Speed", 4.0f},
        {u"PlayerVostrine_Bullet_ExistingTime", 10.0f}, {u"PlayerVostrine_Bullet_Radius", 12.0f},
        {u"PlayerVostrine_Bullet_DistanceForward", 16.0f}, {u"PlayerVostrine_Bullet_Ex1", 2.0f},
        // The sweep: 96 across, flying from 16 to 52 ahead.
        {u"PlayerVostrine_Bullet_Sub2_Attack", 10.0f}, {u"PlayerVostrine_Bullet_Sub2_Angle", 0.0f},
        {u"PlayerVostrine_Bullet_Sub2_Speed", 3.0f}, {u"PlayerVostrine_Bullet_Sub2_ExistingTime", 12.0f},
        {u"PlayerVostrine_Bullet_Sub2_Width", 96.0f}, {u"PlayerVostrine_Bullet_Sub2_Height", 16.0f},
        {u"PlayerVostrine_Bullet_Sub2_DistanceForward", 16.0f}, {u"PlayerVostrine_Bullet_Sub2_MP", 30.0f},
        // The latch: 100 drained over 60 ticks.
        {u"PlayerVostrine_Bullet_Sub1_Attack", 100.0f}, {u"PlayerVostrine_Bullet_Sub1_ExistingTime", 60.0f},
        {u"PlayerVostrine_Bullet_Sub1_Width", 32.0f}, {u"PlayerVostrine_Bullet_Sub1_Height", 32.0f},
        {u"PlayerVostrine_Bullet_Sub1_DistanceForward", 40.0f}, {u"PlayerVostrine_Bullet_Sub1_DistanceForwardOffset", 0.0f},
        {u"PlayerVostrine_Bullet_Sub1_MP", 20.0f},
        // The holding circle: 7 every third tick for 30 ticks.
        {u"PlayerVostrine_Bullet_Spell_Attack", 7.0f}, {u"PlayerVostrine_Bullet_Spell_ExistingTime", 30.0f},
        {u"PlayerVostrine_Bullet_Spell_Radius", 40.0f}, {u"PlayerVostrine_Bullet_Spell_DistanceForward", 40.0f},
    };
    return OneHeroine(PlayerVostrine::kKind, std::move(values));
}

struct VostrineTest : OneHeroineTest {
    VostrineTest() : OneHeroineTest(VostrineSetup()) {}
};

struct GuardCase {
    const char* name;
    float distance;  // of the enemy's centre from hers; bodies have a radius of 6
    bool turned;
    float factor;
};

constexpr GuardCase kGuardCases[] = {
    {"HostileBodyReachingIn", 37.0f, false, 0.5f},
    {"HostileBodyOutside", 39.0f, false, 1.0f},
    {"TurnedEnemyAtHerSide", 20.0f, true, 1.0f},
};

struct VostrineGuardTest : VostrineTest, ::testing::WithParamInterface<GuardCase> {};

// A hostile enemy whose body reaches into the circle of 32 around her halves what she takes, on
// the server and in what her client reports; an enemy on the players' side does not.
TEST_P(VostrineGuardTest, HalvesTheDamageSheTakesNextToAHostileEnemy)
{
    const GuardCase& c = GetParam();
    DummyEnemy& enemy = game.AddEnemy(kHeroineX, kHeroineZ + c.distance);
    enemy.homeSide = !c.turned;
    ASSERT_TRUE(game.Sync());
    game.Step(12);  // the clients learn a side with the next state
    EXPECT_EQ(game.ServerHeroine(0).damageTakenFactor, c.factor);
    EXPECT_EQ(game.ClientHeroine(0).damageTakenFactor, c.factor);
    SPlayer& vostrine = game.ServerHeroine(0);
    DamageInfo hit;
    hit.attack = 40;
    vostrine.Damage(true, -1, 0, hit);
    EXPECT_EQ(DamageTaken(vostrine), 40.0f * c.factor);
}

INSTANTIATE_TEST_SUITE_P(Cases, VostrineGuardTest, ::testing::ValuesIn(kGuardCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct BlowCase {
    const char* name;
    int32_t type;
    int32_t level;
    float damage;  // on each of the three enemies in a column ahead; the blow reaches one
    float mp;
};

// The blow and the sweep are made by the clients, so the server has no bullet of them; their hits
// reach it in the shooter's reports. The sweep costs its MP in both worlds all the same.
constexpr BlowCase kBlowCases[] = {
    {"Blow", 0, 0, 10.0f, 100.0f},
    {"BlowAtLevel3", 0, 3, 13.0f, 100.0f},
    {"Sweep", 2, 0, 10.0f, 70.0f},
    {"SweepAtLevel2", 2, 2, 14.0f, 70.0f},
};

struct VostrineBlowTest : VostrineTest, ::testing::WithParamInterface<BlowCase> {};

TEST_P(VostrineBlowTest, IsTheClientsOwnAndHitsThroughTheShootersReport)
{
    const BlowCase& c = GetParam();
    std::vector<DummyEnemy*> column;
    for (const float dz : {-30.0f, 0.0f, 30.0f}) column.push_back(&game.AddEnemy(kVostrineAheadX, kHeroineZ + dz));
    game.SetAttackLevel(0, c.type, c.level);
    FireWhenSynced(c.type);
    bool serverMadeOne = false;
    for (int32_t step = 0; step < 30; ++step) {
        game.Step();
        serverMadeOne = serverMadeOne || !game.ServerBullets().empty();
    }
    EXPECT_FALSE(serverMadeOne);
    int32_t hit = 0;
    for (const DummyEnemy* enemy : column) {
        if (DamageTaken(*enemy) == 0.0f) continue;
        ++hit;
        EXPECT_EQ(DamageTaken(*enemy), c.damage);
    }
    EXPECT_EQ(hit, c.type == 0 ? 1 : 3);
    EXPECT_EQ(game.ServerHeroine(0).mp, c.mp);
    EXPECT_EQ(game.ClientHeroine(0).mp, c.mp);
}

INSTANTIATE_TEST_SUITE_P(Cases, VostrineBlowTest, ::testing::ValuesIn(kBlowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The blow lunges her forward and knocks the enemy it hits back; the shot flies on after its hit.
TEST_F(VostrineTest, BlowLungesHerAndKnocksTheEnemyBack)
{
    DummyEnemy& enemy = game.AddEnemy(kVostrineAheadX, kHeroineZ);
    FireWhenSynced(0);
    ASSERT_TRUE(game.StepUntil([&] { return DamageTaken(enemy) > 0.0f; }, 20));
    EXPECT_FALSE(game.ClientBullets(0).empty());
    game.Step(20);
    EXPECT_GT(game.ClientHeroine(0).x, kHeroineX + 8.0f);
    EXPECT_GT(enemy.x, kVostrineAheadX + 10.0f);
}

struct LatchCase {
    int32_t level;
    float drained;  // truncate(A' / 60) a tick, for 60 ticks
    float healed;   // half of A' / 60 a tick
};

constexpr LatchCase kLatchCases[] = {{0, 60.0f, 50.0f}, {2, 120.0f, 70.0f}};

struct VostrineLatchTest : VostrineTest, ::testing::WithParamInterface<LatchCase> {};

// The latch holds the first enemy it touches for its whole life and drains it on each of the 60
// ticks after; she gains half of the untruncated drain. The second enemy is never latched.
TEST_P(VostrineLatchTest, DrainsTheFirstEnemyIntoHerHP)
{
    const LatchCase& c = GetParam();
    DummyEnemy& first = game.AddEnemy(kVostrineAheadX, kHeroineZ);
    DummyEnemy& second = game.AddEnemy(kVostrineAheadX, kHeroineZ + 12.0f);
    game.SetAttackLevel(0, 1, c.level);
    SPlayer& vostrine = game.ServerHeroine(0);
    vostrine.hp = 200.0f;
    FireWhenSynced(1);
    ASSERT_TRUE(game.StepUntil([&] { return !game.ServerBullets().empty(); }, 10));
    game.Step(80);
    EXPECT_TRUE(game.ServerBullets().empty());
    DummyEnemy& latched = DamageTaken(first) > 0.0f ? first : second;
    DummyEnemy& spared = &latched == &first ? second : first;
    EXPECT_EQ(DamageTaken(latched), c.drained);
    EXPECT_EQ(DamageTaken(spared), 0.0f);
    EXPECT_NEAR(vostrine.hp - 200.0f, c.healed, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, VostrineLatchTest, ::testing::ValuesIn(kLatchCases),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// An enemy that dies under the latch ends the draining for good: one that walks in later is not
// latched onto.
TEST_F(VostrineTest, LatchOnAFallenEnemyDrainsNothingMore)
{
    DummyEnemy& weak = game.AddEnemy(kVostrineAheadX, kHeroineZ, 10.0f);
    const auto keep = ReferencePtr<SEnemy>::Share(&weak);  // past its removal from the world
    DummyEnemy& later = game.AddEnemy(kVostrineAheadX, kHeroineZ + 200.0f);
    SPlayer& vostrine = game.ServerHeroine(0);
    vostrine.hp = 200.0f;
    FireWhenSynced(1);
    ASSERT_TRUE(game.StepUntil([&] { return weak.hp <= 0.0f; }, 30));
    Placing::At(later, kVostrineAheadX, 0.0f, kHeroineZ);
    const float healed = vostrine.hp - 200.0f;
    EXPECT_NEAR(healed, 10.0f * 100.0f / 60.0f / 2.0f, 0.01f);
    ASSERT_TRUE(game.StepUntil([&] { return game.ServerBullets().empty(); }, 70));
    EXPECT_EQ(DamageTaken(later), 0.0f);
    EXPECT_EQ(vostrine.hp - 200.0f, healed);
}

// A kill by the latch alone scores as two kinds of hurt, the touch (the latch's kind) and the drain
// (kind 2): twice the enemy's maximum HP with no chain before it.
TEST_F(VostrineTest, AKillByTheLatchAloneScoresTwoKinds)
{
    DummyEnemy& weak = game.AddEnemy(kVostrineAheadX, kHeroineZ, 10.0f);
    const auto keep = ReferencePtr<SEnemy>::Share(&weak);
    ASSERT_EQ(game.Server().score, 0);
    FireWhenSynced(1);
    ASSERT_TRUE(game.StepUntil([&] { return weak.GetWorld() == nullptr; }, 30));
    EXPECT_EQ(weak.GetDamageKinds(), (std::set<uint8_t>{2, SPlayerVostrineBulletSub1::kKind}));
    EXPECT_EQ(game.Server().score, 2 * 10);
}

// A heroine who fell in the tick is not brought back by a drain that comes after her hit.
TEST_F(VostrineTest, DrainNeverRaisesAFallenHeroine)
{
    game.AddEnemy(kVostrineAheadX, kHeroineZ);
    FireWhenSynced(1);
    ASSERT_TRUE(game.StepUntil([&] { return !game.ServerBullets().empty(); }, 10));
    game.Step(2);
    SPlayer& vostrine = game.ServerHeroine(0);
    vostrine.hp = 0.0f;
    game.ServerBullets().front()->Update();
    EXPECT_EQ(vostrine.hp, 0.0f);
}

// The Spell holds what it touched on its first tick and hurts it at the ages 3, 6, ... 30: ten
// times. A held enemy cannot walk but may still act, and the clients show it stunned.
TEST_F(VostrineTest, SpellHurtsWhatItHoldsEveryThirdTick)
{
    DummyEnemy& held = game.AddEnemy(kVostrineAheadX, kHeroineZ);
    held.baseSpeed = held.chaseSpeed = 0.5f;
    FireWhenSynced(3);
    ASSERT_TRUE(game.StepUntil([&] { return held.FindAffecter(SPlayerVostrineBulletSpell::kHoldName) != nullptr; }, 10));
    const float heldAt = held.x;
    game.Step(12);
    EXPECT_EQ(held.x, heldAt);
    EXPECT_TRUE(held.mayAct);
    EXPECT_NE(game.Mirror(0, held)->FindAffecter("__Stun"), nullptr);
    ASSERT_TRUE(game.StepUntil([&] { return game.ServerBullets().empty(); }, 30));
    EXPECT_EQ(DamageTaken(held), 10 * 7.0f);
}

}  // namespace
}  // namespace KwM::Game
