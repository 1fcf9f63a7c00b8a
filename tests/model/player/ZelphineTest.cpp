#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "SkillTotals.h"
#include "model/client/World.h"
#include "model/player/PlayerZelphine.h"
#include "model/player/SPlayerZelphine.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Player::PlayerZelphine;
using KwM::Player::PlayerZelphineBulletSub1;
using KwM::Player::PlayerZelphineBulletSub2;
using KwM::Player::SPlayerZelphineBulletSpell;
using KwM::Player::SPlayerZelphineBulletSub1;

// Gates stand 64 ahead of her, at her height, and carry her when she is within 24 of one.
constexpr float kGateAhead = 64.0f;
using Point = std::pair<float, float>;

std::vector<std::pair<std::u16string, float>> ZelphineValues()
{
    return {
        {u"PlayerZelphine_MP_Repair", 0.0f}, {u"PlayerZelphine_HP_Repair", 0.0f},
        {u"PlayerZelphine_Bullet_Attack", 10.0f}, {u"PlayerZelphine_Bullet_Count", 1.0f},
        {u"PlayerZelphine_Bullet_Angle", 0.0f}, {u"PlayerZelphine_Bullet_Radius", 30.0f},
        {u"PlayerZelphine_Bullet_Sub1_ExistingTime", 3000.0f}, {u"PlayerZelphine_Bullet_Sub1_CoolTime", 10.0f},
        {u"PlayerZelphine_Bullet_Sub1_MP", 0.0f}, {u"PlayerZelphine_Bullet_Sub1_Radius", 24.0f},
        {u"PlayerZelphine_Bullet_Sub1_DistanceForward", kGateAhead}, {u"PlayerZelphine_Bullet_Sub1_BulletHeight", 0.0f},
        {u"PlayerZelphine_Bullet_Sub2_ExistingTime", 10.0f}, {u"PlayerZelphine_Bullet_Sub2_CoolTime", 10.0f},
        {u"PlayerZelphine_Bullet_Sub2_MP", 0.0f}, {u"PlayerZelphine_Bullet_Sub2_Radius", 48.0f},
        {u"PlayerZelphine_Bullet_Spell_ExistingTime", 60.0f}, {u"PlayerZelphine_Bullet_Spell_Radius", 48.0f},
        {u"PlayerZelphine_Bullet_Spell_DistanceForward", 200.0f},
    };
}

struct ZelphineTest : ::testing::Test {
    KindHarness game{HeroineSetup(PlayerZelphine::kKind, ZelphineValues())};

    void SetUp() override { game.PlaceHeroine(0, kHeroineX, kHeroineZ, 1.0f, 0.0f); }

    // A gate of hers at `at`, cast from 64 before it; the client sees it.
    void OpenGate(Point at)
    {
        game.PlaceHeroine(0, at.first - kGateAhead, at.second, 1.0f, 0.0f);
        ASSERT_TRUE(game.Fire(0, 1));
        game.Step(12);
    }
    std::vector<std::pair<int32_t, Point>> ServerGates() const
    {
        std::vector<std::pair<int32_t, Point>> gates;
        for (const ServerBullet* bullet : game.ServerBullets()) {
            if (const auto* gate = dynamic_cast<const SPlayerZelphineBulletSub1*>(bullet)) {
                gates.emplace_back(gate->gate.index, Point{gate->x, gate->z});
            }
        }
        return gates;
    }
    std::vector<std::pair<int32_t, Point>> ClientGates() const
    {
        std::vector<std::pair<int32_t, Point>> gates;
        for (const ClientBaseBullet* bullet : game.ClientBullets(0)) {
            if (const auto* gate = dynamic_cast<const PlayerZelphineBulletSub1*>(bullet)) {
                gates.emplace_back(gate->gate.index, Point{gate->x, gate->z});
            }
        }
        return gates;
    }
    Point ServerPlace() const { return {game.ServerHeroine(0).x, game.ServerHeroine(0).z}; }
    Point ClientPlace() const { return {game.ClientHeroine(0).x, game.ClientHeroine(0).z}; }
};

constexpr Point kGates[] = {{164.0f, 100.0f}, {164.0f, 300.0f}, {464.0f, 100.0f}, {464.0f, 300.0f}};

// A fourth gate removes the oldest in both worlds; the rest are numbered 0-2, the new one 2.
TEST_F(ZelphineTest, FourthGateRemovesTheOldest)
{
    for (const Point& at : kGates) ASSERT_NO_FATAL_FAILURE(OpenGate(at));
    game.Step(10);
    const std::vector<std::pair<int32_t, Point>> expected = {{0, kGates[1]}, {1, kGates[2]}, {2, kGates[3]}};
    EXPECT_EQ(ServerGates(), expected);
    EXPECT_EQ(ClientGates(), expected);
}

// Stepping into the newest gate carries her to the oldest, in her own client and on the server;
// standing there she is carried on to the next only once 60 of her frames have passed.
TEST_F(ZelphineTest, GatesCarryHerOnInTurnOncePerSixtyFrames)
{
    for (size_t gate = 0; gate < 3; ++gate) ASSERT_NO_FATAL_FAILURE(OpenGate(kGates[gate]));
    game.PlaceHeroine(0, kGates[2].first, kGates[2].second, 1.0f, 0.0f);
    ASSERT_TRUE(game.StepUntil([&] { return ClientPlace() == kGates[0]; }, 100));
    game.Step(10);
    EXPECT_EQ(ServerPlace(), kGates[0]);
    game.Step(45);
    EXPECT_EQ(ClientPlace(), kGates[0]);
    game.Step(10);
    EXPECT_EQ(ClientPlace(), kGates[1]);
    game.Step(10);
    EXPECT_EQ(ServerPlace(), kGates[1]);
}

// A bullet of the same kind that no player owns (an enemy's) is only shown: it neither carries
// the heroine standing in it nor leaves before the server says so.
TEST_F(ZelphineTest, GateNoPlayerOwnsOnlyShowsItself)
{
    const auto orb = MakeReference<PlayerZelphineBulletSub1>();
    orb->ownerPlayerNumber = -1;
    Placing::At(*orb, kHeroineX, 0.0f, kHeroineZ);
    game.Client(0).AddObject(orb.get(), 0);
    game.Step(70);
    EXPECT_NE(orb->GetWorld(), nullptr);
    EXPECT_EQ(ClientPlace(), Point(kHeroineX, kHeroineZ));
}

// Sub2 throws the enemies near each gate onto the next: with two gates they swap, with none
// nothing moves.
TEST_F(ZelphineTest, Sub2ThrowsEnemiesNearEachGateOntoTheNext)
{
    DummyEnemy& nearFirst = game.AddEnemy(kGates[0].first + 10.0f, kGates[0].second);
    DummyEnemy& nearSecond = game.AddEnemy(kGates[1].first + 10.0f, kGates[1].second);
    ASSERT_TRUE(game.Sync());
    ASSERT_TRUE(game.Fire(0, 2));
    game.Step(12);
    EXPECT_EQ(Point(nearFirst.x, nearFirst.z), Point(kGates[0].first + 10.0f, kGates[0].second));
    for (size_t gate = 0; gate < 2; ++gate) ASSERT_NO_FATAL_FAILURE(OpenGate(kGates[gate]));
    game.PlaceHeroine(0, kHeroineX, kHeroineZ, 1.0f, 0.0f);
    ASSERT_TRUE(game.Fire(0, 2));
    game.Step(5);
    // Each lands on the next gate, or beside it where another already stands there.
    EXPECT_LT(std::hypot(nearFirst.x - kGates[1].first, nearFirst.z - kGates[1].second), 32.0f);
    EXPECT_LT(std::hypot(nearSecond.x - kGates[0].first, nearSecond.z - kGates[0].second), 32.0f);
}

// Where the throw lands, at her feet, it touches the hostile enemies within its reach (48) for
// nothing, once: the server finds them and every client shows the 0.
TEST_F(ZelphineTest, ThrowTouchesTheEnemiesWhereItLandsForNothing)
{
    DummyEnemy& near = game.AddEnemy(kHeroineX + 40.0f, kHeroineZ);
    DummyEnemy& far = game.AddEnemy(kHeroineX + 72.0f, kHeroineZ);
    ASSERT_TRUE(game.Sync());
    ASSERT_TRUE(game.Fire(0, 2));
    game.Step(20);
    EXPECT_TRUE(TouchedForNothing(game, near, PlayerZelphineBulletSub2::kKind));
    EXPECT_EQ(std::count(game.ShownDamage(0).begin(), game.ShownDamage(0).end(), std::pair{near.objectId, 0}), 1);
    EXPECT_TRUE(far.GetDamageKinds().empty());
}

// A gate touches each hostile enemy that stands in it (within 24) for nothing, and closes once it
// has touched a hundred.
TEST_F(ZelphineTest, GateTouchesTheEnemiesInItForNothingAndClosesAfterAHundred)
{
    ASSERT_NO_FATAL_FAILURE(OpenGate(kGates[0]));
    game.PlaceHeroine(0, kHeroineX, kHeroineZ, 1.0f, 0.0f);
    DummyEnemy& first = game.AddEnemy(kGates[0].first + 10.0f, kGates[0].second);
    ASSERT_TRUE(game.Sync());
    game.Step(6);
    EXPECT_TRUE(TouchedForNothing(game, first, SPlayerZelphineBulletSub1::kKind));
    for (int32_t enemy = 1; enemy < 99; ++enemy) game.AddEnemy(kGates[0].first, kGates[0].second + 10.0f);
    game.Step(2);
    EXPECT_EQ(ServerGates().size(), 1u);
    game.AddEnemy(kGates[0].first - 10.0f, kGates[0].second);
    game.Step(2);
    EXPECT_TRUE(ServerGates().empty());
}

// The Spell sends an enemy that comes within 48 of her back to where it entered; while none
// comes near, it does not age.
TEST_F(ZelphineTest, SpellSendsEnemiesNearHerBackToTheirEntranceAgeingOncePerEnemy)
{
    DummyEnemy& enemy = game.AddEnemy(500.0f, 320.0f);
    game.SetSpellGauge(100.0f);
    ASSERT_TRUE(game.Sync());
    ASSERT_TRUE(game.Fire(0, 3));
    ASSERT_TRUE(game.StepUntil([&] { return !game.ServerBullets().empty(); }, 10));
    game.Step(20);
    const ServerBullet* spell = game.ServerBullets().front();
    ASSERT_EQ(spell->GetBulletKind(), SPlayerZelphineBulletSpell::kKind);
    EXPECT_EQ(spell->age, 0);
    Placing::At(enemy, kHeroineX + 30.0f, 0.0f, kHeroineZ);
    game.Step();
    EXPECT_EQ(Point(enemy.x, enemy.z), Point(500.0f, 320.0f));
    EXPECT_EQ(spell->age, 1);
}

// Her shot deals its set's Attack at every level of the normal attack.
TEST_F(ZelphineTest, NormalShotIgnoresTheLevel)
{
    DummyEnemy& enemy = game.AddEnemy(kHeroineX + 64.0f, kHeroineZ, 5000.0f);
    ASSERT_TRUE(game.Sync());
    for (const int32_t level : {0, 5}) {
        game.SetAttackLevel(0, 0, level);
        const float before = DamageTaken(enemy);
        ASSERT_TRUE(game.Fire(0, 0));
        game.Step(40);
        EXPECT_EQ(DamageTaken(enemy) - before, 10.0f) << level;
    }
}

}  // namespace
}  // namespace KwM::Game
