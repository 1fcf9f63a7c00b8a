// The floors that move what stands on them: the blow-off floor pushes enemies, the restart floor
// sends them back to their entry, the stage's warp floors carry heroines to their partners.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "FloorFixture.h"
#include "data/SaveData.h"
#include "model/client/Charactor.h"
#include "model/client/Trap.h"
#include "model/factory/Generator.h"
#include "model/testing/Placing.h"
#include "model/trap/SBlowOffFloor.h"
#include "model/trap/SRestartFloor.h"
#include "model/trap/SWarpFloor.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Trap::SBlowOffFloor;
using KwM::Trap::SRestartFloor;
using KwM::Trap::SWarpFloor;

constexpr uint8_t kActing = 3;
constexpr float kStrength = 96.0f;  // the demo value

bool StepUntilActing(KindHarness& game, const STrap& trap, int32_t limit = 600)
{
    return game.StepUntil([&] { return trap.GetActionState() == kActing; }, limit);
}

struct PushCase {
    const char* what;
    float facingX;
    float facingZ;
    int32_t thirdLevel;
    bool boss;
    float pushX;
    float pushZ;
};

constexpr PushCase kPushCases[] = {
    {"facing +z", 0.0f, 1.0f, 0, false, 0.0f, kStrength},
    {"facing -x, third level 2", -1.0f, 0.0f, 2, false, -(kStrength + 6.0f), 0.0f},
    {"a mostly-z facing", 0.4f, -0.9f, 5, false, 0.0f, -(kStrength + 15.0f)},
};

TEST_F(FloorTest, BlowOffFloorAddsItsStrengthAlongItsFacingToTheWalkersKnockBack)
{
    float x = TileCentre(4);
    for (const PushCase& c : kPushCases) {
        SCOPED_TRACE(c.what);
        DummyEnemy& walker = Walker(x);
        game.SetTrapSlot(0, 0, SBlowOffFloor::kKind, {0, 0, c.thirdLevel});
        STrap* floor = game.BuyTrap(0, 0, x, kFloorZ, c.facingX, c.facingZ);
        x += 64.0f;
        ASSERT_NE(floor, nullptr);
        ASSERT_TRUE(StepUntilActing(game, *floor));
        // The enemies moved before the floor in that tick: the push is whole.
        EXPECT_FLOAT_EQ(walker.knockBackX, c.pushX);
        EXPECT_FLOAT_EQ(walker.knockBackZ, c.pushZ);
    }
}

TEST_F(FloorTest, BlowOffFloorNeitherStartsForNorPushesABoss)
{
    DummyEnemy& boss = Walker();
    boss.isBoss = true;
    STrap* floor = Buy(SBlowOffFloor::kKind);
    ASSERT_NE(floor, nullptr);
    game.Step(60);
    EXPECT_EQ(floor->triggerTimer, -1);
    EXPECT_EQ(boss.knockBackX, 0.0f);
}

struct RestartCase {
    const char* what;
    Common::TrapLevels levels;
    float killChance;  // over the levels' own, when not negative
    bool boss;
    float damage;
};

constexpr RestartCase kRestartCases[] = {
    {"no levels: no damage", {0, 0, 0}, -1.0f, false, 0.0f},
    {"first level 3", {3, 0, 0}, -1.0f, false, 30.0f},
    {"a sure kill", {1, 0, 0}, 1.0f, false, 100000.0f},
    {"a sure kill on a boss", {1, 0, 0}, 1.0f, true, 10.0f},
};

TEST_F(FloorTest, RestartFloorSendsWalkersBackToTheirEntryAfterItsFirstCoolTime)
{
    constexpr int32_t kSentBack = 18;
    float x = TileCentre(4);
    for (const RestartCase& c : kRestartCases) {
        SCOPED_TRACE(c.what);
        DummyEnemy& walker = Walker(x);
        walker.hp = walker.maxHp = 200000.0f;
        walker.isBoss = c.boss;
        walker.spawnX = TileCentre(15);
        walker.spawnZ = TileCentre(9);
        auto* floor = static_cast<SRestartFloor*>(Buy(SRestartFloor::kKind, c.levels, x));
        x += 64.0f;
        ASSERT_NE(floor, nullptr);
        if (c.killChance >= 0.0f) floor->killChance = c.killChance;
        EXPECT_EQ(floor->GetActionState(), 8) << "a new floor cools first";
        int32_t& counted = SaveData::Instance().eventCounters[kSentBack];
        counted = 0;
        const int32_t bought = game.Steps();
        ASSERT_TRUE(StepUntilActing(game, *floor));
        EXPECT_GE(game.Steps() - bought, floor->coolTime) << "no action within its first cool time";
        EXPECT_EQ(DamageTaken(walker), c.damage);
        // At its entry, or at the nearest free point when those sent back before still stand there.
        EXPECT_LT(std::hypot(walker.x - TileCentre(15), walker.z - TileCentre(9)), 32.0f);
        const float sentX = walker.x;
        game.Step(2);
        const Charactor* mirror = game.Mirror(0, walker);
        ASSERT_NE(mirror, nullptr);
        EXPECT_NEAR(mirror->x, sentX, 0.1f) << "the clients move it too";
        EXPECT_EQ(counted, 1);
    }
}

// With no room at its entry (a crowd held there) the walker takes the floor's damage but stays
// where it is, and no return is counted.
TEST_F(FloorTest, RestartFloorLeavesAWalkerWhoseEntryIsCrowded)
{
    constexpr int32_t kSentBack = 18;
    DummyEnemy& walker = Walker(TileCentre(4));
    walker.hp = walker.maxHp = 200000.0f;
    walker.spawnX = TileCentre(14);
    walker.spawnZ = TileCentre(6);
    const std::vector<ReferencePtr<DummyEnemy>> crowd = game.AddCrowd(walker.spawnX, walker.spawnZ, 64.0f);
    // A short cool time (second level 5): a crowd of still enemies is slow to step through.
    STrap* floor = Buy(SRestartFloor::kKind, {3, 5, 0}, TileCentre(4));
    ASSERT_NE(floor, nullptr);
    int32_t& counted = SaveData::Instance().eventCounters[kSentBack];
    counted = 0;
    ASSERT_TRUE(StepUntilActing(game, *floor));
    EXPECT_EQ(DamageTaken(walker), 30.0f);
    EXPECT_EQ(walker.x, TileCentre(4));
    game.Step(2 * Demo::StageScene::kStateInterval);
    EXPECT_EQ(counted, 0);
}

class WarpFloorTest : public FloorTest {
protected:
    // As the stage's warp list puts them down.
    SWarpFloor& AddWarpFloor(int32_t tileX, int32_t tileZ, int32_t pair)
    {
        auto floor = game.Server().GetGenerator()->serverTraps.Create(SWarpFloor::kKind);
        EXPECT_TRUE(floor);
        Placing::At(*floor, TileCentre(tileX), 0.0f, TileCentre(tileZ));
        floor->kindValues[0] = pair;
        floor->trapSlot = -1;
        EXPECT_TRUE(game.Server().AddObject(floor.get(), 0));
        return static_cast<SWarpFloor&>(*floor);
    }

    // Where the heroine's own client put her once the floor acted, or her old place.
    std::pair<float, float> CarryFrom(const SWarpFloor& from)
    {
        game.PlaceHeroine(0, from.x, from.z, 1.0f, 0.0f);
        EXPECT_TRUE(StepUntilActing(game, from, 120));
        game.Step(2 * Demo::StageScene::kStateInterval);
        const Player& heroine = game.ClientHeroine(0);
        return {heroine.x, heroine.z};
    }
};

TEST_F(WarpFloorTest, CarriesTheHeroineToTheFirstFreePointBesideTheFirstOtherFloorOfItsPair)
{
    SWarpFloor& first = AddWarpFloor(5, 3, 0);
    SWarpFloor& second = AddWarpFloor(12, 6, 0);
    SWarpFloor& third = AddWarpFloor(15, 9, 0);
    ASSERT_TRUE(game.Sync());
    EXPECT_EQ(game.TrapMirror(0, first)->GetTrapKind(), SWarpFloor::kKind);

    EXPECT_EQ(CarryFrom(first), (std::pair<float, float>(second.x + 32.0f, second.z)));
    game.Step(SWarpFloor::kCoolTime + 1);
    EXPECT_EQ(CarryFrom(second), (std::pair<float, float>(first.x + 32.0f, first.z)))
        << "and back; the third is never chosen";
    EXPECT_EQ(third.GetActionState(), 0);
}

TEST_F(WarpFloorTest, TakesTheNextPointOfItsRingsAndLeavesTheHeroineWhenAllAreTaken)
{
    SWarpFloor& from = AddWarpFloor(5, 3, 2);
    SWarpFloor& to = AddWarpFloor(12, 6, 2);
    // The nearest ring's +x point taken: the +z one comes next.
    game.AddEnemy(to.x + 32.0f, to.z);
    ASSERT_TRUE(game.Sync());
    EXPECT_EQ(CarryFrom(from), (std::pair<float, float>(to.x, to.z + 32.0f)));

    // Every point of the three rings taken.
    std::vector<ReferencePtr<DummyEnemy>> blockers;
    for (const float ring : {32.0f, 64.0f, 96.0f}) {
        for (const auto& [dx, dz] : {std::pair{1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}}) {
            if (ring == 32.0f && dx == 1.0f) continue;
            blockers.push_back(ReferencePtr<DummyEnemy>::Share(&game.AddEnemy(to.x + ring * dx, to.z + ring * dz)));
        }
    }
    game.Step(SWarpFloor::kCoolTime + 1);
    EXPECT_EQ(CarryFrom(from), (std::pair<float, float>(from.x, from.z)));
}

TEST_F(WarpFloorTest, ALoneFloorActsButCarriesNobodyAndNothingHarmsOrSellsIt)
{
    SWarpFloor& lone = AddWarpFloor(5, 3, 7);
    ASSERT_TRUE(game.Sync());
    EXPECT_EQ(CarryFrom(lone), (std::pair<float, float>(lone.x, lone.z)));
    DamageInfo hit;
    hit.attack = 500;
    lone.Damage(true, -1, 0, hit);
    const int32_t money = game.Server().GetField(0)->money;
    game.SellTrap(0, lone);
    game.Step();
    EXPECT_EQ(lone.hp, lone.maxHp);
    EXPECT_EQ(game.Server().GetField(0)->money, money);
    EXPECT_NE(lone.GetWorld(), nullptr);
}

}  // namespace
}  // namespace KwM::Game
