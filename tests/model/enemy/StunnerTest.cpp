// The stunners: the trap stunner freezes the traps around it once, the player stunner's charge
// bursts among heroines and turned enemies.
#include <gtest/gtest.h>

#include <vector>

#include "TroopHarness.h"
#include "model/client/Player.h"
#include "model/enemy/SEnemyStunners.h"
#include "model/trap/SSlowingFloor.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Enemy::SEnemyPlayerStunner;
using KwM::Enemy::SEnemyPlayerStunnerBulletStanAffecter;
using KwM::Enemy::SEnemyTrapStunner;
using KwM::Enemy::SEnemyTrapStunnerAffecter;

class TrapStunnerTest : public ::testing::Test {
protected:
    TrapStunnerTest() { game.SetMoney(5000); }

    // A slowing floor on the tile, held by the test.
    STrap& Floor(int32_t tileX, int32_t tileZ)
    {
        STrap* floor = game.PlaceTrap(KwM::Trap::SSlowingFloor::kKind, TroopTile(tileX), TroopTile(tileZ));
        EXPECT_NE(floor, nullptr);
        return *floor;
    }

    // A still trap stunner in the middle of tile (8, 5).
    SEnemyTrapStunner& Stunner()
    {
        auto* stunner = static_cast<SEnemyTrapStunner*>(game.SpawnEnemy(SEnemyTrapStunner::kKind, TroopTile(8), TroopTile(5)));
        EXPECT_NE(stunner, nullptr);
        Hold(*stunner);
        return *stunner;
    }

    static const STrapAffecter* StunOf(const STrap& trap) { return trap.FindAffecter(SEnemyTrapStunnerAffecter::kName); }

    KindHarness game{TroopSetup()};
};

// It looks 64 far (its stun's reach less 32) but stuns everything its 96 reach: a trap whose body
// is 80 away does not set it off, but is stunned once a nearer one does; one 112 away is not.
TEST_F(TrapStunnerTest, FiresAtANearTrapAndStunsEveryTrapInItsReach)
{
    STrap& within = Floor(11, 5);   // its body 80 away
    STrap& beyond = Floor(8, 9);    // 112 away
    SEnemyTrapStunner& stunner = Stunner();
    game.Step(61);
    EXPECT_FALSE(stunner.fired);
    EXPECT_EQ(StunOf(within), nullptr);
    STrap& near = Floor(6, 5);  // 48 away
    EXPECT_TRUE(game.StepUntil([&] { return stunner.fired; }, 31));
    // The stun lands with the release's first tick and holds the traps from their next.
    game.Step(2);
    ASSERT_NE(StunOf(near), nullptr);
    ASSERT_NE(StunOf(within), nullptr);
    EXPECT_EQ(StunOf(beyond), nullptr);
    EXPECT_EQ(StunOf(near)->visualType, 11);
    // Held: no cycle starts or ends while the stun lasts, and the trap counts again after it.
    EXPECT_FALSE(near.armed);
    EXPECT_EQ(near.cycleLength, SEnemyTrapStunnerAffecter::kHeldCoolTime);
    // A trap set down after the stun was released is left alone.
    STrap& later = Floor(9, 5);
    game.Step(310);
    EXPECT_EQ(StunOf(later), nullptr);
    EXPECT_EQ(StunOf(near), nullptr);
    EXPECT_EQ(near.cycleLength, near.coolTime);
    EXPECT_TRUE(near.armed);
}

// A second stunner's release restarts the stun of the traps it reaches at its full length.
TEST_F(TrapStunnerTest, ASecondStunnerRestartsTheStun)
{
    STrap& floor = Floor(6, 5);
    Stunner();
    game.Step(2);
    ASSERT_NE(StunOf(floor), nullptr);
    game.Step(200);
    EXPECT_LE(StunOf(floor)->GetRemainingFrames(), 100);
    // Every trap in reach is stunned already, so the second one waits for an unstunned one.
    SEnemyTrapStunner& second = Stunner();
    STrap& fresh = Floor(10, 5);
    EXPECT_TRUE(game.StepUntil([&] { return second.fired; }, 31));
    game.Step();
    EXPECT_GT(StunOf(floor)->GetRemainingFrames(), 290);
    EXPECT_NE(StunOf(fresh), nullptr);
}

// A stun that reaches 32 or less would have the stunner look with no reach at all: it never fires.
TEST_F(TrapStunnerTest, AStunReachingThirtyTwoOrLessNeverFires)
{
    LoadParameters({{u"EnemyTrapStunner_Bullet_Radius", 32.0f}});
    Floor(8, 6);
    SEnemyTrapStunner& stunner = Stunner();
    game.Step(61);
    EXPECT_FALSE(stunner.fired);
}

class PlayerStunnerTest : public ::testing::Test {
protected:
    PlayerStunnerTest()
    {
        stunner = static_cast<SEnemyPlayerStunner*>(game.SpawnEnemy(SEnemyPlayerStunner::kKind, kX, kZ));
        Hold(*stunner);
        stunner->facingX = 1.0f;
        stunner->facingZ = 0.0f;
        // The burst comes 16 ahead.
        game.PlaceHeroine(0, kX + 16.0f, kZ, 1.0f, 0.0f);
    }

    // One charge, from launch to the tick after its burst.
    void Charge()
    {
        stunner->UseSkill(SEnemyPlayerStunner::kSkill);
        game.Step(30);
    }

    static constexpr float kX = 288.0f;
    static constexpr float kZ = 176.0f;
    KindHarness game{TroopSetup()};
    SEnemyPlayerStunner* stunner = nullptr;
};

// The burst damages the heroine and stuns her for Ex1 ticks, on the clients too; a second burst
// damages her again but leaves her stun as it is.
TEST_F(PlayerStunnerTest, BurstDamagesAndStunsHeroinesOnce)
{
    EXPECT_TRUE(stunner->flying);
    SPlayer& heroine = game.ServerHeroine(0);
    const float hp = heroine.hp;
    stunner->UseSkill(0);  // only its skill charges
    game.Step(30);
    EXPECT_EQ(heroine.hp, hp);
    Charge();
    EXPECT_EQ(hp - heroine.hp, 10.0f);
    const SCharactorAffecter* stun = heroine.FindAffecter(SEnemyPlayerStunnerBulletStanAffecter::kName);
    ASSERT_NE(stun, nullptr);
    EXPECT_GT(stun->GetRemainingFrames(), 80);
    EXPECT_EQ(stun->objectType, 2);
    EXPECT_TRUE(game.StepUntil([&] { return game.ClientHeroine(0).FindAffecter("__Stun") != nullptr; }, 12));
    game.Step(30);
    const int32_t left = stun->GetRemainingFrames();
    Charge();
    EXPECT_EQ(hp - heroine.hp, 20.0f);
    EXPECT_EQ(heroine.FindAffecter(SEnemyPlayerStunnerBulletStanAffecter::kName), stun);
    EXPECT_LT(stun->GetRemainingFrames(), left);
}

// The burst finds turned enemies as it finds heroines, and leaves hostile ones alone.
TEST_F(PlayerStunnerTest, BurstHitsTurnedEnemies)
{
    game.PlaceHeroine(0, kX - 200.0f, kZ, 1.0f, 0.0f);
    DummyEnemy& turned = game.AddEnemy(kX + 24.0f, kZ);
    turned.hostile = turned.homeSide = false;
    DummyEnemy& hostile = game.AddEnemy(kX + 16.0f, kZ + 16.0f);
    game.Step();
    Charge();
    EXPECT_EQ(DamageTaken(turned), 10.0f);
    EXPECT_NE(turned.FindAffecter(SEnemyPlayerStunnerBulletStanAffecter::kName), nullptr);
    EXPECT_EQ(DamageTaken(hostile), 0.0f);
}

}  // namespace
}  // namespace KwM::Game
