// What each effect floor does to the enemies on its tile, on the server and as the clients show it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "FloorFixture.h"
#include "data/SaveData.h"
#include "model/client/Charactor.h"
#include "model/client/Trap.h"
#include "model/testing/NoticeKit.h"
#include "model/testing/Placing.h"
#include "model/trap/SDebuffFloor.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Trap::SDebuffFloorAdditionalAffecter;
using KwM::Trap::SDebuffFloorAffecter;

// A tile no floor of these tests covers.
constexpr float kAwayX = TileCentre(10);
constexpr float kAwayZ = TileCentre(9);

int32_t HoldingCount(const std::vector<ReferencePtr<DummyEnemy>>& walkers, const char* name)
{
    return static_cast<int32_t>(std::count_if(walkers.begin(), walkers.end(),
                                              [&](const auto& walker) { return walker->FindAffecter(name) != nullptr; }));
}

int32_t CountWhere(const std::vector<ReferencePtr<DummyEnemy>>& walkers, float damage)
{
    return static_cast<int32_t>(std::count_if(walkers.begin(), walkers.end(),
                                              [&](const auto& walker) { return DamageTaken(*walker) == damage; }));
}

struct EffectFloorSlowCase {
    const char* what;
    Common::TrapLevels levels;
    float susceptibility;
    bool flying;
    bool trapUnit;
    float factor;    // on the walker's speed; 1 when the floor leaves it alone
    int32_t frames;  // the slowing it keeps after leaving; 0 for none
};

// A coefficient of 0.5, 0.05 lower per second level, lasting 120 ticks and 30 more per third
// level; a walker half as susceptible loses half as much speed. Flyers pass over the floor.
constexpr EffectFloorSlowCase kEffectFloorSlowCases[] = {
    {"a walker", {0, 0, 0}, 1.0f, false, false, 0.5f, 120},
    {"second level 2", {0, 2, 0}, 1.0f, false, false, 0.4f, 120},
    {"third level 1", {0, 0, 1}, 1.0f, false, false, 0.5f, 150},
    {"a half-susceptible walker", {0, 0, 0}, 0.5f, false, false, 0.75f, 120},
    {"a trap's unit", {0, 0, 0}, 1.0f, false, true, 0.5f, 120},
    {"a flyer", {0, 0, 0}, 1.0f, true, false, 1.0f, 0},
};

TEST_F(FloorTest, SlowingFloorSlowsWalkersOnItAndForItsAffectingTimeAfter)
{
    int32_t tile = 3;
    for (const EffectFloorSlowCase& c : kEffectFloorSlowCases) {
        SCOPED_TRACE(c.what);
        const float x = TileCentre(tile);
        tile += 2;
        DummyEnemy& walker = Walker(x);
        walker.baseSpeed = 2.0f;
        walker.slowEfficacy = c.susceptibility;
        walker.flying = c.flying;
        walker.ignoredByTraps = c.trapUnit;
        ASSERT_NE(Buy(1, c.levels, x), nullptr);
        // Held on the tile, as it would walk off.
        const auto pin = [&] { Placing::At(walker, x, 0.0f, kFloorZ); };
        for (int32_t step = 0; step < 3; ++step) {
            pin();
            game.Step();
            EXPECT_FLOAT_EQ(walker.currentSpeed, 2.0f * c.factor);
            const SCharactorAffecter* slowing = walker.FindAffecter("SlowingFloor");
            // Renewed at every tick it stands there.
            EXPECT_EQ(slowing != nullptr ? slowing->GetRemainingFrames() : 0, c.frames);
        }
        if (c.frames == 0) continue;
        // The clients' mark.
        EXPECT_TRUE(game.StepUntil([&] { pin(); return game.Mirror(0, walker)->FindAffecter("SlowingFloor") != nullptr; }, 12));

        // Slowed in each of the affecting time's ticks after it leaves, then free.
        Placing::At(walker, kAwayX, 0.0f, kAwayZ);
        game.Step(c.frames);
        EXPECT_FLOAT_EQ(walker.currentSpeed, 2.0f * c.factor);
        EXPECT_EQ(walker.FindAffecter("SlowingFloor"), nullptr);
        game.Step();
        EXPECT_FLOAT_EQ(walker.currentSpeed, 2.0f);
    }
}

TEST_F(FloorTest, AttackingFloorStrikesEveryWalkerAndShowsItsStrike)
{
    LoadParameters({{u"AttackingFloor_ExecutingDelay", 0.0f}, {u"AttackingFloor_CoolTime", 40.0f}});
    DummyEnemy& walker = Walker();
    DummyEnemy& unit = Walker(kFloorX + 8.0f);
    unit.ignoredByTraps = true;
    DummyEnemy& flyer = Walker(kFloorX - 8.0f);
    flyer.flying = true;
    STrap* floor = Buy(2);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->GetActionState(), 0);

    // Struck in the tick after the purchase: the walker and the trap's unit, not the flyer.
    game.Step();
    EXPECT_EQ(DamageTaken(walker), 20.0f);
    EXPECT_EQ(DamageTaken(unit), 20.0f);
    EXPECT_EQ(DamageTaken(flyer), 0.0f);
    EXPECT_TRUE(walker.GetDamageKinds().contains(94));
    EXPECT_EQ(floor->GetActionState(), 3);
    ASSERT_TRUE(game.Sync());
    Trap& mirror = *game.TrapMirror(0, *floor);
    std::vector<uint8_t> shown;
    Testing::Fill(mirror.onStateChanged, [&](HPObject& trap) { shown.push_back(trap.GetStateCode()); });
    ASSERT_TRUE(game.StepUntil([&] { return mirror.GetStateCode() == 3; }, 12));

    // Without a walker the unit alone does not set it off: it rests once its cool time is over.
    Placing::At(walker, kAwayX, 0.0f, kAwayZ);
    game.Step(80);
    EXPECT_EQ(DamageTaken(walker), 20.0f);
    EXPECT_EQ(DamageTaken(unit), 20.0f);
    EXPECT_EQ(floor->GetActionState(), 0);
    EXPECT_EQ(mirror.GetStateCode(), 0);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), 0);
}

TEST_F(FloorTest, AttackingFloorStunsByItsThirdLevel)
{
    LoadParameters({{u"AttackingFloor_ExecutingDelay", 0.0f}});
    for (const int32_t level : {0, 5}) {
        SCOPED_TRACE(level);
        const auto walkers = FloorsWithWalkers(2, {0, 0, level}, level == 0 ? 2 : 8, [](DummyEnemy&) {});
        game.Step();
        // Each walker is struck once; a stun holds it for 60 ticks at the chance of 0.1 a level.
        EXPECT_EQ(CountWhere(walkers, 20.0f), static_cast<int32_t>(walkers.size()));
        const int32_t stunned = HoldingCount(walkers, "AttackingFloor");
        if (level == 0) {
            EXPECT_EQ(stunned, 0);
            continue;
        }
        EXPECT_GT(stunned, 0);
        EXPECT_LT(stunned, static_cast<int32_t>(walkers.size()));
        for (const auto& walker : walkers) {
            const SCharactorAffecter* stun = walker->FindAffecter("AttackingFloor");
            if (stun == nullptr) continue;
            EXPECT_LE(stun->GetRemainingFrames(), 60);
            EXPECT_FALSE(walker->mayAct);
            EXPECT_EQ(walker->currentSpeed, 0.0f);
        }
        ASSERT_TRUE(game.Sync());
        game.Step(6);
        for (const auto& walker : walkers) {
            const bool stunnedThere = walker->FindAffecter("AttackingFloor") != nullptr;
            EXPECT_EQ(game.Mirror(0, *walker)->FindAffecter("__Stun") != nullptr, stunnedThere);
        }
    }
}

struct EffectFloorBurnCase {
    const char* what;
    int32_t leaveAfter;  // steps after the purchase; 0 stays
    int32_t hits;
};

// The burn starts in the tick after the purchase and hits in the tick after that and every 30 of
// its own ticks: renewed while its walker stands on the floor during the floor's active duration
// (121 ticks), it keeps its rhythm and then lasts its 180 frames, also once the walker has left.
constexpr EffectFloorBurnCase kEffectFloorBurnCases[] = {
    {"staying", 0, 10},
    {"leaving after 10 ticks", 10, 7},
};

TEST_F(FloorTest, DamageOverTimeFloorBurnsInItsOwnRhythm)
{
    int32_t tile = 4;
    for (const EffectFloorBurnCase& c : kEffectFloorBurnCases) {
        SCOPED_TRACE(c.what);
        DummyEnemy& walker = Walker(TileCentre(tile));
        const int32_t bought = game.Steps();
        ASSERT_NE(Buy(4, {}, TileCentre(tile)), nullptr);
        tile += 3;
        std::vector<int32_t> hits;
        while (game.Steps() - bought < 360) {
            if (game.Steps() - bought == c.leaveAfter) Placing::At(walker, kAwayX, 0.0f, kAwayZ);
            const float hp = walker.hp;
            game.Step();
            if (walker.hp < hp) {
                EXPECT_EQ(hp - walker.hp, 3.0f);
                hits.push_back(game.Steps() - 1 - bought);
            }
        }
        ASSERT_EQ(static_cast<int32_t>(hits.size()), c.hits);
        for (size_t hit = 0; hit < hits.size(); ++hit) EXPECT_EQ(hits[hit], 2 + 30 * static_cast<int32_t>(hit));
        EXPECT_EQ(walker.FindAffecter("DoTFloor"), nullptr);
    }
}

TEST_F(FloorTest, DamageOverTimeFloorAddsAnExtraHitToNewBurnsByItsSecondLevel)
{
    // With an attack of 10 the extra hit is int(10 x 1.3) = 13.
    LoadParameters({{u"DoTFloor_Attack", 10.0f}});
    for (const int32_t level : {0, 5}) {
        SCOPED_TRACE(level);
        const auto walkers = FloorsWithWalkers(4, {0, level, 0}, level == 0 ? 2 : 8, [](DummyEnemy&) {});
        game.Step(5);
        const int32_t burnsOnly = CountWhere(walkers, 10.0f);
        const int32_t withExtra = CountWhere(walkers, 23.0f);
        EXPECT_EQ(burnsOnly + withExtra, static_cast<int32_t>(walkers.size()));
        EXPECT_EQ(withExtra > 0, level > 0);
        EXPECT_GT(burnsOnly, 0);
    }
}

TEST_F(FloorTest, DamageOverTimeFloorBurnsOnTheClientsWhileItsTileIsTaken)
{
    DummyEnemy& walker = Walker();
    STrap* floor = Buy(4);
    ASSERT_NE(floor, nullptr);
    ASSERT_TRUE(game.Sync());
    Trap& mirror = *game.TrapMirror(0, *floor);
    int32_t executions = 0;
    Testing::Fill(mirror.onExecuted, [&] { ++executions; });
    game.Step(12);
    EXPECT_EQ(executions, 12);

    Placing::At(walker, kAwayX, 0.0f, kAwayZ);
    const Charactor& walkerMirror = *game.Mirror(0, walker);
    ASSERT_TRUE(game.StepUntil([&] { return std::hypot(walkerMirror.x - kFloorX, walkerMirror.z - kFloorZ) > 64.0f; }, 60));
    executions = 0;
    game.Step(12);
    EXPECT_EQ(executions, 0);
}

TEST_F(FloorTest, StunFloorCyclesOnItsOwnAndStunsTheWalkersOnIt)
{
    DummyEnemy& walker = Walker();
    DummyEnemy& unit = Walker(kFloorX + 8.0f);
    unit.ignoredByTraps = true;
    DummyEnemy& flyer = Walker(kFloorX - 8.0f);
    flyer.flying = true;
    // Third level 3: stuns of int(60 x 1.3) = 78 ticks.
    STrap* floor = Buy(14, {0, 0, 3});
    ASSERT_NE(floor, nullptr);

    // Triggered at once; 30 ticks of delay, then it strikes in the tick after its cool phase begins.
    game.Step(31);
    EXPECT_EQ(floor->GetActionState(), 0);
    EXPECT_EQ(walker.FindAffecter("StunFloor"), nullptr);
    game.Step();
    EXPECT_EQ(floor->GetActionState(), 3);
    ASSERT_NE(walker.FindAffecter("StunFloor"), nullptr);
    EXPECT_EQ(walker.FindAffecter("StunFloor")->GetRemainingFrames(), 78);
    EXPECT_EQ(unit.FindAffecter("StunFloor"), nullptr);
    EXPECT_EQ(flyer.FindAffecter("StunFloor"), nullptr);
    game.Step();
    EXPECT_FALSE(walker.mayAct);
    EXPECT_EQ(walker.currentSpeed, 0.0f);
    ASSERT_TRUE(game.StepUntil([&] { return game.Mirror(0, walker)->FindAffecter("__Stun") != nullptr; }, 12));

    // The state stays 3 after the cycle.
    game.Step(600);
    EXPECT_EQ(floor->GetActionState(), 3);
    EXPECT_EQ(game.TrapMirror(0, *floor)->GetStateCode(), 3);
}

TEST_F(FloorTest, StunFloorAddsAHitOfTenToNewStunsByItsSecondLevel)
{
    for (const int32_t level : {0, 5}) {
        SCOPED_TRACE(level);
        const auto walkers = FloorsWithWalkers(14, {0, level, 0}, level == 0 ? 2 : 8, [](DummyEnemy&) {});
        game.Step(40);
        const int32_t hit = CountWhere(walkers, 10.0f);
        EXPECT_EQ(hit + CountWhere(walkers, 0.0f), static_cast<int32_t>(walkers.size()));
        EXPECT_EQ(hit > 0, level > 0);
        EXPECT_EQ(HoldingCount(walkers, "StunFloor"), static_cast<int32_t>(walkers.size()));
    }
}

TEST_F(FloorTest, DebuffFloorRaisesTheDamageTakenInBothWorlds)
{
    DummyEnemy& walker = Walker();
    ASSERT_NE(Buy(15), nullptr);
    game.Step(32);  // 30 ticks of delay; the debuff holds from the tick after
    ASSERT_NE(walker.FindAffecter("DebuffFloor"), nullptr);
    game.Step();
    // 1 + the damage scale of 1.5, here and in the hits the clients work out.
    EXPECT_FLOAT_EQ(walker.damageTakenFactor, 2.5f);
    Charactor& mirror = *game.Mirror(0, walker);
    ASSERT_TRUE(game.StepUntil([&] { return mirror.FindAffecter("__DebuffFloor") != nullptr; }, 12));
    game.Step();
    EXPECT_FLOAT_EQ(mirror.damageTakenFactor, 2.5f);
    // With every level at 0, that is all it does.
    game.Step(200);
    EXPECT_EQ(walker.FindAffecter(SDebuffFloorAdditionalAffecter::kBetrayName), nullptr);
    EXPECT_EQ(walker.FindAffecter(SDebuffFloorAdditionalAffecter::kReverseName), nullptr);
    EXPECT_EQ(DamageTaken(walker), 0.0f);
}

struct DebuffCase {
    const char* what;
    bool boss;
    bool holdsADebuff;
    bool betrayed;
    bool reversed;
    bool killed;
};

// At every level 5, each new debuff draws a chance of 0.25 to turn the walker, to send it back and
// to kill it outright; a boss is only ever turned, and a walker that already holds a debuff draws
// nothing.
constexpr DebuffCase kDebuffCases[] = {
    {"walkers", false, false, true, true, true},
    {"bosses", true, false, true, false, false},
    {"walkers already debuffed", false, true, false, false, false},
};

// The players' tally of enemies turned to their side.
constexpr size_t kTurnedEvent = 17;

TEST_F(FloorTest, DebuffFloorDrawsItsChancesOnlyForNewDebuffs)
{
    const int32_t rows[] = {2, 7, 9};
    for (size_t i = 0; i < std::size(kDebuffCases); ++i) {
        const DebuffCase& c = kDebuffCases[i];
        SCOPED_TRACE(c.what);
        const auto walkers = FloorsWithWalkers(15, {5, 5, 5}, rows[i], [&](DummyEnemy& walker) {
            walker.isBoss = c.boss;
            walker.canBeTurned = true;
            if (c.holdsADebuff) {
                const auto held = MakeReference<SDebuffFloorAffecter>(1.5f);
                held->SetRemainingFrames(10000);
                walker.AddAffecter(SDebuffFloorAffecter::kName, held.get());
            }
        });
        int32_t& turnsCounted = SaveData::Instance().eventCounters[kTurnedEvent];
        turnsCounted = 0;
        game.Step(40);
        const int32_t betrayed = HoldingCount(walkers, SDebuffFloorAdditionalAffecter::kBetrayName);
        const int32_t reversed = HoldingCount(walkers, SDebuffFloorAdditionalAffecter::kReverseName);
        EXPECT_EQ(betrayed > 0, c.betrayed);
        EXPECT_EQ(reversed > 0, c.reversed);
        // Each walker the floor turns reaches the players' tally once, however long it is held and
        // though both its effects turn it.
        ASSERT_TRUE(game.Sync());
        const auto turned = std::count_if(walkers.begin(), walkers.end(), [](const auto& walker) {
            return walker->FindAffecter(SDebuffFloorAdditionalAffecter::kBetrayName) != nullptr ||
                   walker->FindAffecter(SDebuffFloorAdditionalAffecter::kReverseName) != nullptr;
        });
        EXPECT_EQ(turnsCounted, turned);
        const auto killed = std::count_if(walkers.begin(), walkers.end(), [](const auto& walker) { return walker->hp <= 0.0f; });
        EXPECT_EQ(killed > 0, c.killed);
        for (const auto& walker : walkers) {
            if (walker->hp <= 0.0f) continue;
            // A turned walker fights for the players; one sent back heads for where it came in.
            if (walker->FindAffecter(SDebuffFloorAdditionalAffecter::kBetrayName) != nullptr) {
                EXPECT_FALSE(walker->hostile);
            }
            if (walker->FindAffecter(SDebuffFloorAdditionalAffecter::kReverseName) != nullptr) {
                EXPECT_TRUE(walker->retreat);
            }
        }
    }
}

}  // namespace
}  // namespace KwM::Game
