// What every trap kind shares, through the effect floors: the price with its levels, the place
// rules of both worlds, the trigger cycle and the sale.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "FloorFixture.h"
#include "model/client/Trap.h"
#include "model/command/ClientCommands.h"
#include "model/testing/NoticeKit.h"
#include "model/trap/SAttackingFloor.h"
#include "model/trap/SDebuffFloor.h"
#include "model/trap/SDoTFloor.h"
#include "model/trap/SStunFloor.h"
#include "model/trap/TrapReinforcement.h"

namespace KwM::Game {
namespace {

using namespace Testing;

struct CostCase {
    const char* what;
    uint8_t kind;
    Common::TrapLevels levels;
    int32_t cost;
};

// 5 % off per first level, truncated. The debuff floor's first level is a chance, not a discount.
constexpr CostCase kCostCases[] = {
    {"slowing floor", 1, {0, 0, 0}, 60},
    {"slowing floor, first level 3", 1, {3, 4, 5}, 51},
    {"attacking floor, first level 5", 2, {5, 0, 0}, 37},
    {"damage-over-time floor, first level 1", 4, {1, 0, 0}, 76},
    {"stun floor, first level 2", 14, {2, 0, 0}, 126},
    {"debuff floor, every level 5", 15, {5, 5, 5}, 100},
};

TEST_F(FloorTest, FloorsCostTheirReinforcedPriceInBothWorldsAndSellForIt)
{
    for (const CostCase& c : kCostCases) {
        SCOPED_TRACE(c.what);
        game.SetTrapSlot(0, 0, c.kind, c.levels);
        EXPECT_EQ(game.Client(0).MakeTrapPrototype(0, 0)->GetCost(), c.cost);
        STrap* trap = game.BuyTrap(0, 0, kFloorX, kFloorZ);
        ASSERT_NE(trap, nullptr);
        const ReferencePtr<STrap> held = ReferencePtr<STrap>::Share(trap);
        EXPECT_EQ(trap->GetTrapKind(), c.kind);
        EXPECT_EQ(trap->GetCost(), c.cost);
        EXPECT_EQ(game.Server().GetField(0)->money, kMoney - c.cost);
        ASSERT_TRUE(game.Sync());
        Trap* mirror = game.TrapMirror(0, *trap);
        ASSERT_NE(mirror, nullptr);
        EXPECT_EQ(mirror->GetTrapKind(), c.kind);
        EXPECT_EQ(mirror->GetCost(), c.cost);
        int32_t vanished = 0;
        Testing::Fill(mirror->onDestroyed, [&](Trap&, const VanishingProperty&) { ++vanished; });

        game.SellTrap(0, *trap);
        EXPECT_EQ(game.Server().GetField(0)->money, kMoney);
        EXPECT_TRUE(game.StepUntil([&] { return game.TrapMirror(0, *trap) == nullptr; }, 20));
        EXPECT_EQ(trap->GetWorld(), nullptr);
        EXPECT_EQ(vanished, 1);
    }
}

// A peer that puts its slots in another order (the gate lets only a rearrangement of the kinds it
// brought through) buys each kind at the price of the levels bought for that kind, in both worlds,
// whichever slot it now names.
TEST_F(FloorTest, LevelsFollowTheirKindWhenAPeerRearrangesItsSlots)
{
    // The four kinds with their levels and the price those give (kCostCases).
    const std::array<CostCase, Common::kTrapSlotCount> held = {kCostCases[1], kCostCases[2], kCostCases[3],
                                                               kCostCases[4]};
    const std::array<std::array<size_t, Common::kTrapSlotCount>, 4> orders = {{
        {0, 1, 2, 3},  // as they were
        {1, 0, 2, 3},  // two swapped
        {1, 2, 3, 0},  // turned round by one
        {3, 2, 1, 0},  // reversed
    }};
    for (const auto& order : orders) {
        SCOPED_TRACE(testing::PrintToString(order));
        for (size_t slot = 0; slot < held.size(); ++slot)
            game.SetTrapSlot(0, static_cast<int32_t>(slot), held[slot].kind, held[slot].levels);
        auto change = MakeReference<Command_C2S_ChangeTrapSlots>();
        for (size_t slot = 0; slot < order.size(); ++slot) change->trapKinds[slot] = held[order[slot]].kind;
        game.Client(0).SendCommand(change);
        game.Step(2);
        float x = TileCentre(4);
        for (size_t slot = 0; slot < order.size(); ++slot) {
            const CostCase& expected = held[order[slot]];
            SCOPED_TRACE(expected.what);
            STrap* trap = game.BuyTrap(0, static_cast<int32_t>(slot), x, kFloorZ);
            x += 64.0f;
            ASSERT_NE(trap, nullptr);
            const ReferencePtr<STrap> kept = ReferencePtr<STrap>::Share(trap);
            EXPECT_EQ(trap->GetTrapKind(), expected.kind);
            EXPECT_EQ(trap->GetCost(), expected.cost);
            ASSERT_TRUE(game.Sync());
            const Trap* mirror = game.TrapMirror(0, *trap);
            ASSERT_NE(mirror, nullptr);
            EXPECT_EQ(mirror->GetCost(), expected.cost);
            game.SellTrap(0, *trap);
        }
        game.Step(20);
    }
}

struct ValueCase {
    const char* what;
    uint8_t kind;
    Common::TrapLevels levels;
    int32_t resetSpeedUp;  // 2 % off the cool time each
    int32_t durationUp;    // 2 % on the active duration each
    int32_t coolTime;
    int32_t activeDuration;
    double own;  // the value the kind's third level reinforces
};

// The levels' terms, in double precision and truncated: the damage-over-time floor's burn of
// int(1.3 x 180) is 234 (single precision would give 233). The demo cool times are 421 and 301,
// the active durations 120 and 90.
constexpr ValueCase kValueCases[] = {
    {"damage-over-time floor, burn frames", 4, {1, 2, 3}, 5, 5, 378, 132, 234.0},
    {"stun floor, stun frames", 14, {0, 0, 5}, 3, 2, 395, 93, 90.0},
    {"debuff floor, kill chance", 15, {1, 2, 3}, 5, 5, 270, 132, 0.15f},
    {"damage-over-time floor, no upgrades", 4, {0, 0, 0}, 0, 0, 421, 120, 180.0},
};

double ThirdLevelValue(const STrap& trap)
{
    switch (trap.GetTrapKind()) {
    case KwM::Trap::SDoTFloor::kKind: return static_cast<const KwM::Trap::SDoTFloor&>(trap).affectingTime;
    case KwM::Trap::SStunFloor::kKind: return static_cast<const KwM::Trap::SStunFloor&>(trap).stunFrames;
    case KwM::Trap::SDebuffFloor::kKind: return static_cast<const KwM::Trap::SDebuffFloor&>(trap).killChance;
    default: return 0.0;
    }
}

TEST_F(FloorTest, FloorsTakeTheirLevelsAndThePlayersUpgrades)
{
    float x = TileCentre(4);
    for (const ValueCase& c : kValueCases) {
        SCOPED_TRACE(c.what);
        game.SetUpgrade(0, KwM::Trap::kResetSpeedUp, c.resetSpeedUp);
        game.SetUpgrade(0, KwM::Trap::kDurationUp, c.durationUp);
        const auto* floor = static_cast<const KwM::Trap::SEffectFloor*>(Buy(c.kind, c.levels, x));
        x += 64.0f;
        ASSERT_NE(floor, nullptr);
        EXPECT_EQ(floor->coolTime, c.coolTime);
        EXPECT_EQ(floor->activeDuration, c.activeDuration);
        EXPECT_EQ(ThirdLevelValue(*floor), c.own);
    }
}

struct PlaceCase {
    const char* what;
    float x;
    float z;
    int32_t money;  // the floor's cost plus this when 0 or less
    bool placed;
};

// The client's own test and the server's agree: the server refuses what it cannot pay for or
// place even when a peer sends it without asking its client.
constexpr float kTakenX = TileCentre(12);
constexpr float kTakenZ = TileCentre(8);
constexpr PlaceCase kPlaceCases[] = {
    {"open ground", kFloorX, kFloorZ, 1000, true},
    {"the last of the money", kFloorX, kFloorZ, 0, true},
    {"one short of the cost", kFloorX, kFloorZ, -1, false},
    {"a wall tile", TileCentre(0), kFloorZ, 1000, false},
    {"within 64 of the entrance", TileCentre(2), TileCentre(6), 1000, false},
    {"within 64 of the goal", TileCentre(17), TileCentre(6), 1000, false},
    {"over another trap", kTakenX + 8.0f, kTakenZ, 1000, false},
};

// The live server trap standing at the point, or null.
STrap* TrapAt(const KindHarness& game, float x, float z)
{
    for (const ReferencePtr<SObject>& object : game.Server().GetField(0)->Group(kObjectTrap)) {
        auto* trap = static_cast<STrap*>(object.get());
        if (trap != nullptr && trap->hp > 0.0f && trap->x == x && trap->z == z) return trap;
    }
    return nullptr;
}

TEST_F(FloorTest, ServerAndClientPlaceFloorsByTheSameRules)
{
    game.SetTrapSlot(0, 0, 2);
    ASSERT_NE(game.PlaceTrap(14, kTakenX, kTakenZ), nullptr);
    const int32_t cost = game.Client(0).MakeTrapPrototype(0, 0)->GetCost();
    for (const PlaceCase& c : kPlaceCases) {
        SCOPED_TRACE(c.what);
        const int32_t money = c.money > 0 ? c.money : cost + c.money;
        game.SetMoney(money);
        EXPECT_EQ(game.Client(0).CanPlaceTrap(*game.Client(0).MakeTrapPrototype(0, 0), c.x, c.z), c.placed);

        auto add = MakeReference<Command_C2S_AddTrap>();
        add->playerNumber = 0;
        add->trapSlot = 0;
        add->x = c.x;
        add->y = c.z;
        add->facingX = 1.0f;
        game.Client(0).SendCommand(add);
        game.Step();
        const ReferencePtr<STrap> placed = ReferencePtr<STrap>::Share(TrapAt(game, c.x, c.z));
        EXPECT_EQ(static_cast<bool>(placed), c.placed);
        EXPECT_EQ(game.Server().GetField(0)->money, c.placed ? money - cost : money);
        if (!placed) continue;
        // Sold, and gone from the client too before the next case asks it.
        game.SellTrap(0, *placed);
        ASSERT_TRUE(game.StepUntil([&] { return game.TrapMirror(0, *placed) == nullptr; }, 20));
    }
}

TEST_F(FloorTest, EmptySlotBuysNothing)
{
    game.SetTrapSlot(0, 1, 0);
    EXPECT_EQ(game.BuyTrap(0, 1, kFloorX, kFloorZ), nullptr);
    auto add = MakeReference<Command_C2S_AddTrap>();
    add->trapSlot = 1;
    add->x = kFloorX;
    add->y = kFloorZ;
    game.Client(0).SendCommand(add);
    game.Step();
    EXPECT_EQ(TrapAt(game, kFloorX, kFloorZ), nullptr);
    EXPECT_EQ(game.Server().GetField(0)->money, kMoney);
}

struct CycleCase {
    const char* what;
    int32_t delay;
    int32_t coolTime;
    int32_t secondLevel;   // 60 ticks off the cool time each
    int32_t resetSpeedUp;  // then 2 % off each
    std::vector<int32_t> strikes;  // ticks after the one the floor was bought in
};

// A floor bought under a walker triggers in the tick it is bought. With no delay its cool phase
// starts at once and it strikes in the next tick; with a delay E it strikes E + 2 ticks after the
// trigger. The cycle ends the tick after the cool counter reaches the cool time, and the next
// trigger comes a tick later. A cool time reinforced to 0 or less still leaves a tick to strike in.
const CycleCase kCycleCases[] = {
    {"no delay", 0, 5, 0, 0, {1, 8, 15}},
    {"a delay of 10", 10, 5, 0, 0, {12, 30, 48}},
    {"the reset-speed upgrade", 0, 10, 0, 5, {1, 12, 23}},
    {"both shortenings", 0, 70, 1, 5, {1, 12, 23}},
    {"reinforced below nothing", 0, 100, 2, 0, {1, 4, 7}},
};

TEST_F(FloorTest, AttackingFloorStrikesOnItsCycle)
{
    float x = TileCentre(4);
    for (const CycleCase& c : kCycleCases) {
        SCOPED_TRACE(c.what);
        LoadParameters({{u"AttackingFloor_ExecutingDelay", static_cast<float>(c.delay)},
                        {u"AttackingFloor_CoolTime", static_cast<float>(c.coolTime)}});
        game.SetUpgrade(0, 8, c.resetSpeedUp);
        const DummyEnemy& walker = game.AddEnemy(x, kFloorZ);
        const int32_t bought = game.Steps();
        STrap* floor = Buy(2, {0, c.secondLevel, 0}, x, kFloorZ);
        ASSERT_NE(floor, nullptr);
        std::vector<int32_t> strikes;
        while (strikes.size() < c.strikes.size() && game.Steps() - bought <= c.strikes.back()) {
            const float hp = walker.hp;
            game.Step();
            if (walker.hp < hp) strikes.push_back(game.Steps() - 1 - bought);
        }
        EXPECT_EQ(strikes, c.strikes);
        game.SellTrap(0, *floor);
        x += 64.0f;
    }
}

}  // namespace
}  // namespace KwM::Game
