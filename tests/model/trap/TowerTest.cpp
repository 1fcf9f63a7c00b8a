// The towers on the walls beside the enemies' way: where each one reaches, what it deals and how
// long it slows, and what the clients show of them.
#include <gtest/gtest.h>

#include "FloorFixture.h"
#include "model/client/Trap.h"
#include "model/trap/SDamageTowers.h"
#include "model/trap/TrapReinforcement.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Trap::SDoTTower;
using KwM::Trap::SFlameTower;
using KwM::Trap::SHeavyFireTower;

constexpr uint8_t kActing = 3;
constexpr uint8_t kCooling = 8;
// The demo values.
constexpr float kFlameAttack = 8.0f;
constexpr float kHeavyAttack = 60.0f;
constexpr float kDoTAttack = 4.0f;

class TowerTest : public FloorTest {
protected:
    STrap* BuyTower(uint8_t kind, int32_t tileX, int32_t tileZ, float facingX, float facingZ,
                    const Common::TrapLevels& levels = {})
    {
        game.SetTrapSlot(0, 0, kind, levels);
        return game.BuyTrap(0, 0, TileCentre(tileX), TileCentre(tileZ), facingX, facingZ);
    }
};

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
    for (const StripCase& c : kStripCases) {
        SCOPED_TRACE(c.what);
        DummyEnemy& third = Walker(TileCentre(c.towerX + 3 * c.stepX), TileCentre(c.towerZ + 3 * c.stepZ));
        DummyEnemy& fourth = Walker(TileCentre(c.towerX + 4 * c.stepX), TileCentre(c.towerZ + 4 * c.stepZ));
        third.flying = true;  // towers reach flyers
        STrap* tower = BuyTower(SFlameTower::kKind, c.towerX, c.towerZ, c.facingX, c.facingZ);
        ASSERT_NE(tower, nullptr);
        ASSERT_TRUE(game.StepUntil([&] { return tower->GetActionState() == kActing; }, 120));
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
    EXPECT_EQ(mirror->coolTime, 331 - 120);
    int32_t shown = 0;
    mirror->onExecuted = [&] { ++shown; };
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
        tile += 5;
        ASSERT_NE(tower, nullptr);
        game.Step(2);
        EXPECT_GE(tower->triggerTimer, 0) << "triggered";
        if (c.leaves) target.SetPosition(TileCentre(tile), 0.0f, TileCentre(8));
        ASSERT_TRUE(game.StepUntil([&] { return tower->GetActionState() == kActing; }, 120));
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
        LoadParameters({{u"DoTTower_Duration", c.duration}});
        game.SetUpgrade(0, KwM::Trap::kDurationUp, c.durationUp);
        DummyEnemy& target = Walker(TileCentre(tile), TileCentre(2));
        STrap* tower = BuyTower(SDoTTower::kKind, tile, 0, 0.0f, -1.0f);
        tile += 6;
        ASSERT_NE(tower, nullptr);
        ASSERT_TRUE(game.StepUntil([&] { return tower->GetActionState() == kCooling; }, 300));
        EXPECT_EQ(DamageTaken(target), c.pulses * kDoTAttack);
        EXPECT_EQ(target.FindAffecter(SDoTTower::kSlowName), nullptr) << "no slow without a third level";
    }
}

}  // namespace
}  // namespace KwM::Game
