// The towers on the walls beside the enemies' way: where each one reaches, what it deals and how
// long it slows, and what the clients show of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "FloorFixture.h"
#include "model/client/ClientBullet.h"
#include "model/client/Trap.h"
#include "model/testing/NoticeKit.h"
#include "model/testing/Placing.h"
#include "model/trap/AttackingTower.h"
#include "model/trap/CannonTower.h"
#include "model/trap/SAttackingTower.h"
#include "model/trap/SCannonTower.h"
#include "model/trap/SDoTTower.h"
#include "model/trap/SFlameTower.h"
#include "model/trap/SHeavyFireTower.h"
#include "model/trap/TrapReinforcement.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Trap::SDoTTower;
using KwM::Trap::SFlameTower;
using KwM::Trap::SHeavyFireTower;

// The tests wait for these two action states: kTowerActing marks the step an attack begins,
// kCooling the step its active phase is over.
constexpr uint8_t kTowerActing = 3;
constexpr uint8_t kCooling = 8;
// The demo values.
constexpr float kFlameAttack = 8.0f;
constexpr float kHeavyAttack = 60.0f;
constexpr float kDoTAttack = 4.0f;

class TowerTest : public FloorTest {
protected:
    // Puts the kind and levels into player 0's slot 0 and buys from it at the tile's centre, so
    // each call overwrites what the slot held. Towers bought earlier keep standing. The result can
    // be null, so callers assert on it first.
    STrap* BuyTower(uint8_t kind, int32_t tileX, int32_t tileZ, float facingX, float facingZ,
                    const Common::TrapLevels& levels = {})
    {
        game.SetTrapSlot(0, 0, kind, levels);
        return game.BuyTrap(0, 0, TileCentre(tileX), TileCentre(tileZ), facingX, facingZ);
    }
};

// The step is the facing turned round, one tile long: facing +x goes with a step of -1 in x.
// Target tiles are the tower's tile plus a multiple of the step.
struct StripCase {
    const char* what;
    int32_t towerX, towerZ;  // a wall tile
    float facingX, facingZ;
    int32_t stepX, stepZ;  // the way the strip runs from the tower
};

// The strip lies on the side the facing points away from: three tiles, the fourth left out.
constexpr StripCase kStripCases[] = {
    {"facing +x, the right wall", 19, 3, 1.0f, 0.0f, -1, 0},
    {"facing -x, the left wall", 0, 2, -1.0f, 0.0f, 1, 0},
    {"facing -z, the top wall", 6, 0, 0.0f, -1.0f, 0, 1},
    {"facing +z, the bottom wall", 12, 11, 0.0f, 1.0f, 0, -1},
};

TEST_F(TowerTest, FlameTowerBurnsTheThreeTilesOfItsStripEveryFifteenTicksOfItsBurn)
{
    // No tower is removed between cases, so the strips must not overlap, or an older tower would
    // add to a later target's damage.
    for (const StripCase& c : kStripCases) {
        SCOPED_TRACE(c.what);
        // For the right wall, tower tile 19 and step -1 put this walker on tile 16, the last one
        // reached, and the other on tile 15, just outside.
        DummyEnemy& third = Walker(TileCentre(c.towerX + 3 * c.stepX), TileCentre(c.towerZ + 3 * c.stepZ));
        DummyEnemy& fourth = Walker(TileCentre(c.towerX + 4 * c.stepX), TileCentre(c.towerZ + 4 * c.stepZ));
        third.flying = true;  // towers reach flyers
        STrap* tower = BuyTower(SFlameTower::kKind, c.towerX, c.towerZ, c.facingX, c.facingZ);
        ASSERT_NE(tower, nullptr);
        ASSERT_TRUE(game.StepUntil([&] { return tower->GetActionState() == kTowerActing; }, 120));
        // The first pulse lands in the same step that shows the acting state, so exactly one pulse
        // of 8 has been dealt here.
        EXPECT_EQ(DamageTaken(third), kFlameAttack);
        EXPECT_EQ(DamageTaken(fourth), 0.0f);
        // A burn of 60 ticks: pulses at 0, 15, 30 and 45; then it cools.
        ASSERT_TRUE(game.StepUntil([&] { return tower->GetActionState() == kCooling; }, 120));
        EXPECT_EQ(DamageTaken(third), 4 * kFlameAttack);
        third.hp = third.maxHp;
        game.Server().RemoveObject(&third, 0);
        game.Server().RemoveObject(&fourth, 0);
        game.Step(2);
    }
}

TEST_F(TowerTest, FlameTowerCyclesOnItsOwnOnTheClients)
{
    STrap* tower = BuyTower(SFlameTower::kKind, 0, 2, -1.0f, 0.0f, {0, 2, 0});
    ASSERT_NE(tower, nullptr);
    ASSERT_TRUE(game.Sync());
    Trap* mirror = game.TrapMirror(0, *tower);
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->coolTime, tower->coolTime);
    // Second level 2 takes off 60 ticks a level, so 331 - 120 leaves 211. The client's mirror must
    // arrive at the same number, since it times its own cycle by it.
    EXPECT_EQ(mirror->coolTime, 331 - 120);
    int32_t shown = 0;
    // The callback holds the counter by reference, so the game must not step after the counter
    // goes out of scope.
    Testing::Fill(mirror->onExecuted, [&] { ++shown; });
    // With a cool time of 211 this is 2 * 222 + 1 = 445 steps: two full cycles and one step more.
    game.Step(2 * (mirror->coolTime + 11) + 1);
    EXPECT_EQ(shown, 2) << "with nobody near";
}

struct HeavyCase {
    const char* what;
    Common::TrapLevels levels;
    bool leaves;  // the trigger walks off before the action
    float damage;
    int32_t slowFrames;  // 0: no slow effect
};

// With first level 2 the attack of 60 becomes 66, and only third level 3 brings a slow, of 90
// frames.
constexpr HeavyCase kHeavyCases[] = {
    {"no levels: no slow", {0, 0, 0}, false, kHeavyAttack, 0},
    {"first level 2, third level 3", {2, 0, 3}, false, kHeavyAttack * 1.1f, 90},
    {"its trigger gone by the action", {0, 0, 0}, true, 0.0f, 0},
};

TEST_F(TowerTest, HeavyFireTowerHitsItsSquareOnceSixtyTicksAfterATrigger)
{
    int32_t tile = 3;
    for (const HeavyCase& c : kHeavyCases) {
        SCOPED_TRACE(c.what);
        DummyEnemy& target = Walker(TileCentre(tile), TileCentre(1));
        STrap* tower = BuyTower(SHeavyFireTower::kKind, tile, 0, 0.0f, -1.0f, c.levels);
        // Each case gets its own column, 3, 8 and 13, because the earlier towers and walkers stay
        // in the field.
        tile += 5;
        ASSERT_NE(tower, nullptr);
        game.Step(2);
        // A timer of 0 or more means an action is pending. Checking it before the target may leave
        // proves that the trigger did happen in the last case.
        EXPECT_GE(tower->triggerTimer, 0) << "triggered";
        // The column has already moved on by five here, so the walker of the tower at column 13
        // lands at column 18, row 8, outside the square.
        if (c.leaves) Placing::At(target, TileCentre(tile), 0.0f, TileCentre(8));
        ASSERT_TRUE(game.StepUntil([&] { return tower->GetActionState() == kTowerActing; }, 120));
        // Damage is compared in whole points; the cast drops any fraction the float product could
        // leave.
        EXPECT_EQ(DamageTaken(target), static_cast<float>(static_cast<int32_t>(c.damage)));
        const SCharactorAffecter* slow = target.FindAffecter(SHeavyFireTower::kSlowName);
        EXPECT_EQ(slow != nullptr, c.slowFrames > 0);
        if (slow != nullptr) {
            EXPECT_EQ(slow->GetRemainingFrames(), c.slowFrames) << "the enemies moved before the tower";
        }
    }
}

struct PulseCase {
    const char* what;
    float duration;
    // Each step adds 2 % to the duration. One step lifts 120 just past 120, which lets in the
    // pulse at 120 and makes nine; without it the last pulse is at 105.
    int32_t durationUp;
    int32_t pulses;
};

// Every 15 ticks while the cool counter is below the duration: 0 pulses at 0, 8 at 120, 9 at 123.
constexpr PulseCase kPulseCases[] = {
    {"no duration", 0.0f, 0, 0},
    {"120 ticks", 120.0f, 0, 8},
    {"120 ticks, duration up 1", 120.0f, 1, 9},
};

TEST_F(TowerTest, DamageOverTimeTowerPulsesThroughItsDurationAndThenShowsItCools)
{
    int32_t tile = 3;
    for (const PulseCase& c : kPulseCases) {
        SCOPED_TRACE(c.what);
        // The duration and the upgrade are set before the purchase, so that the tower is bought
        // with this case's values.
        LoadParameters({{u"DoTTower_Duration", c.duration}});
        game.SetUpgrade(0, KwM::Trap::kDurationUp, c.durationUp);
        DummyEnemy& target = Walker(TileCentre(tile), TileCentre(2));
        STrap* tower = BuyTower(SDoTTower::kKind, tile, 0, 0.0f, -1.0f);
        tile += 6;
        ASSERT_NE(tower, nullptr);
        // Even the tower with no duration must reach the cooling state, though it never pulses.
        ASSERT_TRUE(game.StepUntil([&] { return tower->GetActionState() == kCooling; }, 300));
        EXPECT_EQ(DamageTaken(target), c.pulses * kDoTAttack);
        EXPECT_EQ(target.FindAffecter(SDoTTower::kSlowName), nullptr) << "no slow without a third level";
    }
}

}  // namespace
}  // namespace KwM::Game

namespace KwM::Game {
namespace {

using KwM::Trap::AttackingTower;
using KwM::Trap::CannonTower;
using KwM::Trap::SAttackingTower;
using KwM::Trap::SCannonTower;

// Every client shot of the kind that appeared in the world while stepping, held so that none is
// counted twice.
class ShotLog {
public:
    // Has to run after every step, since a shot that comes and goes between two calls is missed.
    // Shots are told apart by address; the references kept here stop a new shot from reusing the
    // address of an old one and passing for it.
    void Collect(const KindHarness& game, uint8_t kind)
    {
        for (ClientBaseBullet* shot : game.ClientBullets(0)) {
            if (shot->GetBulletKind() != kind) continue;
            if (std::none_of(shots.begin(), shots.end(), [&](const auto& seen) { return seen.get() == shot; })) {
                shots.push_back(ReferencePtr<ClientBaseBullet>::Share(shot));
            }
        }
    }
    // In the order they were first seen, so the first three are the first volley.
    std::vector<ReferencePtr<ClientBaseBullet>> shots;
};

TEST_F(TowerTest, AttackingTowerShootsFourVolleysOfThreeAwayFromItsFacingAndRestartsThemOnANewAttack)
{
    DummyEnemy& target = Walker(TileCentre(17), TileCentre(3));
    // Enough HP to outlast every volley, so the arrows keep a target throughout.
    target.hp = target.maxHp = 100000.0f;
    STrap* tower = BuyTower(SAttackingTower::kKind, 19, 3, 1.0f, 0.0f);
    ASSERT_NE(tower, nullptr);
    ASSERT_TRUE(game.Sync());
    auto* mirror = static_cast<AttackingTower*>(game.TrapMirror(0, *tower));
    ASSERT_NE(mirror, nullptr);
    // Its shots are its attack: it raises no execution, so its view starts on the attacking state.
    int32_t executions = 0;
    Testing::Fill(mirror->onExecuted, [&] { ++executions; });
    ShotLog log;
    // Stops in the middle of the attack, with two of its four volleys fired, so that the restart
    // has something to cut short.
    ASSERT_TRUE(game.StepUntil([&] {
        log.Collect(game, 93);
        return mirror->volley == 45;
    }, 200));
    ASSERT_EQ(log.shots.size(), 6u) << "two volleys";
    for (size_t i = 0; i < 3; ++i) {
        const auto& arrow = static_cast<const ClientBullet&>(*log.shots[i]);
        EXPECT_EQ(arrow.velocityX, -6.0f);
        EXPECT_EQ(arrow.velocityZ, 0.0f);
        EXPECT_EQ(arrow.ownerPlayerNumber, 0);
    }
    mirror->OnExecute();  // as the next attack from the server does
    // The restarted attack adds 4 * 3 = 12 arrows to the 6 already logged. Had the first attack
    // run on as well, its two remaining volleys would push the count past 18.
    for (int32_t step = 0; step < 150; ++step) {
        game.Step();
        log.Collect(game, 93);
    }
    EXPECT_EQ(log.shots.size(), 18u) << "four more volleys, none left over from the first attack";
    EXPECT_GT(DamageTaken(target), 0.0f) << "the arrows' hits reach the server";
    EXPECT_EQ(executions, 0);
}

TEST_F(TowerTest, CannonTowerAimsAtTheNearestOnTheServerAndItsClientsShootThereWithASplash)
{
    DummyEnemy& near = Walker(TileCentre(4), TileCentre(5));
    DummyEnemy& far = Walker(TileCentre(6), TileCentre(2));
    STrap* tower = BuyTower(SCannonTower::kKind, 0, 2, 1.0f, 0.0f);
    ASSERT_NE(tower, nullptr);
    game.Step();
    // The near walker is 4 tiles across and 3 down, 5 tiles away; the far one is 6 away, straight
    // along the facing the tower was bought with. The aim therefore has to turn to about (0.8,
    // 0.6). It is worked out from the current positions, after the step.
    const float length = std::hypot(near.x - tower->x, near.z - tower->z);
    EXPECT_FLOAT_EQ(tower->facingX, (near.x - tower->x) / length);
    EXPECT_FLOAT_EQ(tower->facingZ, (near.z - tower->z) / length);
    ASSERT_TRUE(game.Sync());
    // Gives the state records time to carry the new aim to the client before its mirror is
    // compared.
    game.Step(2 * Demo::StageScene::kStateInterval);
    Trap* mirror = game.TrapMirror(0, *tower);
    int32_t executions = 0;
    Testing::Fill(mirror->onExecuted, [&] { ++executions; });
    // As the state records carry it, to about a hundredth.
    EXPECT_NEAR(mirror->facingX, tower->facingX, 0.01f) << "the clients see the aim";
    EXPECT_NEAR(mirror->facingZ, tower->facingZ, 0.01f);

    ShotLog balls;
    ShotLog splashes;
    // Both logs are filled in every step, so the ball is caught in flight before its splash ends
    // the wait.
    ASSERT_TRUE(game.StepUntil([&] {
        balls.Collect(game, 99);
        splashes.Collect(game, 100);
        return !splashes.shots.empty();
    }, 200));
    EXPECT_EQ(balls.shots.size(), 1u);
    EXPECT_EQ(executions, 0) << "the ball is its attack; it raises no execution";
    // The hits are found on the client, so the server needs some steps to receive them before the
    // damage is read.
    game.Step(20);
    EXPECT_EQ(DamageTaken(near), 40.0f + 20.0f) << "the ball and its splash";
    EXPECT_EQ(DamageTaken(far), 0.0f);

    // Nobody in reach: the last facing stays.
    const float lastX = tower->facingX;
    game.Server().RemoveObject(&near, 0);
    game.Server().RemoveObject(&far, 0);
    game.Step(5);
    EXPECT_EQ(tower->facingX, lastX);
}

}  // namespace
}  // namespace KwM::Game
