/*
 * Checks where the world lets heroines, enemies and traps stand, what a trap purchase costs, and
 * what the queries and lookups find. The fixture draws one stage with its special tiles in the
 * upper rows and open ground below, where tests find room. The placing calls are made outside any
 * pass over the field, so each test reads positions, groups and money straight after the call.
 * Tests change the stage, the setups and the money freely, since the fixture is built anew for
 * each of them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ServerWorldFixtures.h"
#include "model/command/ServerCommands.h"
#include "model/common/CollisionGroups.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;

class SWorldPlacementTest : public ::testing::Test {
protected:
    // Row 0 ground; (1, 1) a wall; row 2 a pit, special ground and a blocking obstacle. The
    // entrance and the goal lie on the far side of a wide field.
    ReferencePtr<Common::Stage> stage = [] {
        auto drawn = MakeStage({".....", ".#...", "o~X..", ".....", ".....", ".....", ".....", ".....", "....."});
        drawn->entrances[0] = {0.0f, 256.0f, 32.0f, 32.0f};
        drawn->goals[0] = {144.0f, 272.0f};
        return drawn;
    }();
    ReferencePtr<Common::StageUserParameter> parameter = MakeSetups(1);
    // Members are built in the order they are declared: the holder needs the stage and the setups,
    // and the two references after it point into the holder.
    WorldHolder holder{*stage, *parameter};
    SWorld& world = *holder.world;
    SWorld::Field& field = holder.field();
};

TEST_F(SWorldPlacementTest, FreePointIsTakenExactlyWhateverTheRadius)
{
    const auto heroine = MakeReference<TestHeroine>();
    // A radius of zero leaves nothing to search, so this succeeds only because the point itself is
    // tried first and is free.
    EXPECT_TRUE(world.PlaceNear(heroine.get(), 100.0f, 110.0f, 0.0f));
    EXPECT_EQ(heroine->x, 100.0f);
    EXPECT_EQ(heroine->z, 110.0f);
    EXPECT_EQ(heroine->GetWorld(), &world);
}

TEST_F(SWorldPlacementTest, CrowdedPointMovesToAFreeRingPoint)
{
    const auto first = MakeReference<TestHeroine>();
    ASSERT_TRUE(world.PlaceNear(first.get(), 112.0f, 112.0f, 0.0f));
    const auto second = MakeReference<TestEnemy>();
    // The heroine already stands on the wanted point, so the enemy has to be moved to another one
    // within 64.
    ASSERT_TRUE(world.SpawnEnemyNear(second.get(), 112.0f, 112.0f, -1, 64.0f));
    const float distance = std::hypot(second->x - 112.0f, second->z - 112.0f);
    EXPECT_GT(distance, 0.0f);
    EXPECT_LT(distance, 64.0f);
    EXPECT_TRUE(world.QueryObjects(1, 1, second->x, second->z, second->placementRadius, second.get()).empty());
    // The same query sees a body that stands there: the second itself, when it does not ask.
    const std::vector<SObject*> there = world.QueryObjects(1, 1, second->x, second->z, second->placementRadius);
    EXPECT_NE(std::ranges::find(there, second.get()), there.end());
}

TEST_F(SWorldPlacementTest, NoFreePointChangesNothing)
{
    const auto enemy = MakeReference<TestEnemy>();
    // Tiles are 32 wide. A point at most 32 from the wall tile's centre is at most 16 from the
    // wall itself, less than this radius.
    enemy->placementRadius = 24.0f;
    Placing::At(*enemy, 5.0f, 0.0f, 6.0f);
    // Every candidate within 24 of the wall tile's centre touches the wall.
    EXPECT_FALSE(world.SpawnEnemyNear(enemy.get(), Centre(1), Centre(1), -1, 32.0f));
    EXPECT_EQ(enemy->GetWorld(), nullptr);
    // The failed search leaves the old position in place and sets no level.
    EXPECT_EQ(enemy->x, 5.0f);
    EXPECT_EQ(enemy->level, 0);
    EXPECT_TRUE(field.Group(kObjectEnemy).empty());
}

// Six at a time at the top left corner, as a summoner raises them there: whatever finds no room on
// the field stays out rather than standing beyond the border, where it could never come in.
TEST_F(SWorldPlacementTest, SpawnsAtACrowdedCornerStayOnTheGrid)
{
    int32_t placed = 0;
    // The seeds vary the points that are tried, and each seed starts on an emptied field, which
    // makes 120 spawns in all.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        world.SeedRandom(seed);
        for (int32_t i = 0; i < 6; ++i) {
            const auto enemy = MakeReference<TestEnemy>();
            if (!world.SpawnEnemyNear(enemy.get(), 4.0f, 4.0f, -1, 64.0f)) continue;
            ++placed;
            EXPECT_NE(world.GetCellAt(enemy->x, enemy->z), nullptr)
                << "seed " << seed << ": (" << enemy->x << ", " << enemy->z << ")";
        }
        // A group can hold empty slots where objects were removed, hence the check before each
        // removal.
        const auto slots = field.Group(kObjectEnemy);
        for (const auto& enemy : slots)
            if (enemy) world.RemoveObject(enemy.get(), 0);
    }
    // Keeps the test from passing on refusals alone: out of 120 spawns, more than one per seed on
    // average must find room.
    EXPECT_GT(placed, 20);
}

TEST_F(SWorldPlacementTest, SpawnedEnemyGetsLevelStageParametersAndBossCutin)
{
    // Two entries make index 1, which the spawn below passes, a valid one.
    stage->enemyParameters.resize(2);
    const auto enemy = MakeReference<TestEnemy>();
    enemy->cutinBoss = true;
    ASSERT_TRUE(world.SpawnEnemyNear(enemy.get(), Centre(3), Centre(3), 1, 32.0f));
    EXPECT_EQ(enemy->level, 1);
    EXPECT_EQ(enemy->stageParameterIndex, 1);
    EXPECT_EQ(enemy->stageArgument, 1);
    EXPECT_TRUE(world.bossWatch);
    EXPECT_TRUE(world.bossCutin);
    ASSERT_EQ(world.GetOutgoingEvents().size(), 1u);
    const auto* cutin = CommandCast<Command_S2C_BossCutin>(world.GetOutgoingEvents()[0].get());
    ASSERT_NE(cutin, nullptr);
    // The cut-in is queued by the spawn itself, without a tick, and must already carry the id that
    // the enemy got on joining the world.
    EXPECT_EQ(cutin->bossId, enemy->objectId);
    EXPECT_EQ(cutin->finished, 0);
}

TEST_F(SWorldPlacementTest, TrapPlacementRules)
{
    enum Shape { kFloor, kTower, kSummoner };
    // Costs of 300 and 301 against 300 in hand show that a purchase may take the last coin but not
    // one more. The other rows are affordable, so the ground alone decides them: a tower needs the
    // wall that a floor trap and a summoner may not use.
    const struct {
        const char* what;
        Shape shape;
        int32_t tileX, tileY;
        int32_t cost;
        bool placed;
    } cases[] = {
        {"floor costing all the money", kFloor, 0, 0, 300, true},
        {"floor costing one more", kFloor, 0, 0, 301, false},
        {"floor on a wall", kFloor, 1, 1, 10, false},
        {"floor beside a wall", kFloor, 2, 1, 10, true},
        {"floor on a pit", kFloor, 0, 2, 10, false},
        {"floor on special ground", kFloor, 1, 2, 10, false},
        {"floor on a blocking obstacle", kFloor, 2, 2, 10, false},
        {"tower on the floor", kTower, 3, 3, 10, false},
        {"tower on a wall", kTower, 1, 1, 10, true},
        {"summoner on a wall", kSummoner, 1, 1, 10, false},
        {"summoner on the floor", kSummoner, 3, 3, 10, true},
    };
    for (const auto& c : cases) {
        field.money = 300;
        const auto trap = MakeTrap(c.cost, c.shape == kTower, c.shape == kSummoner);
        const bool placed = world.PlaceTrap(trap.get(), Centre(c.tileX), Centre(c.tileY), 1.0f, 0.0f);
        EXPECT_EQ(placed, c.placed) << c.what;
        // A refused trap must cost nothing, whatever the reason for the refusal.
        EXPECT_EQ(field.money, placed ? 300 - c.cost : 300) << c.what;
        // Tiles repeat between the cases, so a trap left standing would block a later one. A
        // summoner leaves an enemy instead of a trap, which is why two groups are emptied.
        if (placed) {
            // Clear the field for the next case.
            for (const auto type : {kObjectTrap, kObjectEnemy}) {
                for (const auto& object : field.Group(type)) world.RemoveObject(object.get(), 0);
            }
        }
    }
}

TEST_F(SWorldPlacementTest, TrapsKeepClearOfEntrancesAndGoals)
{
    const Common::StageRect entrance = stage->entrances[0];
    // The distance counts from the middle of the entrance, 256 + 16 = 272, not from its edge. A
    // trap 63.9 away is refused, and one at exactly 64 is allowed.
    const float entranceY = entrance.y + entrance.height * 0.5f;
    const auto trap = MakeTrap(0);
    EXPECT_FALSE(world.CanPlaceTrap(*trap, 16.0f, entranceY - 63.9f));
    EXPECT_TRUE(world.CanPlaceTrap(*trap, 16.0f, entranceY - 64.0f));
    EXPECT_FALSE(world.CanPlaceTrap(*trap, stage->goals[0].x, stage->goals[0].y - 63.9f));
}

TEST_F(SWorldPlacementTest, TrapBoughtThroughTheWorldsFactory)
{
    // A kind without a creator yields an empty reference instead of an object, so callers must
    // check what Create returns. Setting a creator again replaces the one before.
    Generator& generator = *world.GetGenerator();
    ASSERT_TRUE(generator.serverTraps.SetCreator(1, nullptr));
    EXPECT_FALSE(generator.serverTraps.Create(1));  // no class for the kind: nothing to place
    ASSERT_TRUE(generator.serverTraps.SetCreator(1, &Construct<TestTrap, STrap>));
    const auto trap = generator.serverTraps.Create(1);
    ASSERT_TRUE(trap);
    trap->ApplyReinforcement(parameter->setups[0].upgrades, parameter->setups[0].trapLevels[0]);
    ASSERT_TRUE(world.PlaceTrap(trap.get(), Centre(3), Centre(0), 0.0f, 1.0f));
    EXPECT_EQ(trap->GetReferenceCount(), 2);  // ours and the world's
    EXPECT_EQ(trap->GetBody()->GetCollisionCategory(), kTrapBit);
    EXPECT_EQ(field.Group(kObjectTrap)[0].get(), trap.get());
}

TEST_F(SWorldPlacementTest, TrapOverlappingAnotherIsRefused)
{
    const auto first = MakeTrap(10);
    ASSERT_TRUE(world.PlaceTrap(first.get(), Centre(3), Centre(0), 1.0f, 0.0f));
    const auto second = MakeTrap(10);
    // Half a tile to the side still overlaps the first trap, so it is refused just like the same
    // spot below.
    EXPECT_FALSE(world.PlaceTrap(second.get(), Centre(3) + 16.0f, Centre(0), 1.0f, 0.0f));
    EXPECT_FALSE(world.PlaceTrap(second.get(), Centre(3), Centre(0), 1.0f, 0.0f));
    // Only the first trap was paid for: 300 - 10 = 290.
    EXPECT_EQ(field.money, 290);
}

TEST_F(SWorldPlacementTest, SummonerPaysOnlyWhenItsEnemyFindsRoom)
{
    const auto summoner = MakeTrap(50, false, true);
    summoner->summonRadius = 100.0f;  // every point within 64 of (3, 3) is that close to the wall
    EXPECT_FALSE(world.PlaceTrap(summoner.get(), Centre(3), Centre(3), 1.0f, 0.0f));
    EXPECT_EQ(field.money, 300);
    EXPECT_TRUE(field.Group(kObjectEnemy).empty());

    // The same summoner is tried again with a radius that fits: a refusal must not spoil it for a
    // later attempt.
    summoner->summonRadius = 7.0f;
    EXPECT_TRUE(world.PlaceTrap(summoner.get(), Centre(3), Centre(3), 1.0f, 0.0f));
    EXPECT_EQ(field.money, 250);
    EXPECT_EQ(field.Group(kObjectEnemy).size(), 1u);
    EXPECT_TRUE(field.Group(kObjectTrap).empty());  // the summoner itself never enters
}

TEST_F(SWorldPlacementTest, PlacingDirectionSnapsToAnAxis)
{
    // The larger component wins and keeps only its sign. An exact tie goes to z, as with (1, 1),
    // and a zero direction falls back to positive x.
    const struct {
        float x, y, facingX, facingZ;
    } cases[] = {
        {0.6f, -0.8f, 0.0f, -1.0f}, {1.0f, 1.0f, 0.0f, 1.0f}, {-2.0f, 1.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f},
    };
    int32_t tileX = 0;
    for (const auto& c : cases) {
        const auto trap = MakeTrap(0);
        // Each case takes the next tile, so the traps of earlier cases are not in the way.
        ASSERT_TRUE(world.PlaceTrap(trap.get(), Centre(tileX++), Centre(4), c.x, c.y));
        EXPECT_EQ(trap->facingX, c.facingX);
        EXPECT_EQ(trap->facingZ, c.facingZ);
    }
}

TEST_F(SWorldPlacementTest, QueriesReportOwnersAndLeaveOutTheAsker)
{
    const auto enemy = MakeReference<TestEnemy>();
    ASSERT_TRUE(world.PlaceNear(enemy.get(), Centre(2), Centre(1), 0.0f));
    // Around the wall: the wall's body has no owner; the enemy is found unless it asks.
    const auto& found = world.QueryObjects(1, 1, Centre(1) + 24.0f, Centre(1), 12.0f);
    // The circle of radius 12 sits 24 from the wall's centre and so covers 12 to 36 along the row:
    // the wall ends at 16 and the enemy's centre is at 32. The order of the hits is left open, so
    // both places are checked.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_TRUE(found[0] == nullptr || found[1] == nullptr);
    EXPECT_TRUE(found[0] == enemy.get() || found[1] == enemy.get());
    const auto& others = world.QueryObjects(1, 1, Centre(1) + 24.0f, Centre(1), 12.0f, enemy.get());
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0], nullptr);
    EXPECT_FALSE(world.IsFreeFor(Centre(2), Centre(1), enemy.get()));
    EXPECT_TRUE(world.IsFreeFor(Centre(4), Centre(4), enemy.get()));
    // Without an object to place, even an open point does not count as free.
    EXPECT_FALSE(world.IsFreeFor(Centre(4), Centre(4), nullptr));
}

TEST_F(SWorldPlacementTest, InvalidatedPathsWaitUpToTwoSeconds)
{
    std::vector<ReferencePtr<TestEnemy>> enemies;
    for (int32_t i = 0; i < 5; ++i) {
        enemies.push_back(MakeReference<TestEnemy>());
        ASSERT_TRUE(world.PlaceNear(enemies.back().get(), Centre(i), Centre(4), 0.0f));
    }
    world.InvalidateEnemyPaths();
    for (const auto& enemy : enemies) {
        EXPECT_TRUE(enemy->pathRequest);
        EXPECT_GE(enemy->pathSearchDelay, 0);
        // The delay is in ticks, 60 to the second, so 119 is the longest wait below two seconds.
        EXPECT_LT(enemy->pathSearchDelay, 120);
    }
}

TEST_F(SWorldPlacementTest, MoneyGainsGrowWithTheBestMoneyBonus)
{
    // Raised after the world was built, so the bonus must be read from the setups when the gain is
    // made: 100 becomes 110 at level 5.
    parameter->setups[0].upgrades[SWorld::kPlayerUpgradeMoneyBonus] = 5;
    field.money = 0;
    world.AddPoints(100, true);
    EXPECT_EQ(field.money, 110);
    world.AddPoints(100, false);
    EXPECT_EQ(field.money, 210);
    world.AddPoints(-300, true);
    EXPECT_EQ(field.money, -90);
}

TEST_F(SWorldPlacementTest, LookupsFindLiveObjects)
{
    const auto heroine = MakeReference<TestHeroine>();
    heroine->playerNumber = 2;
    ASSERT_TRUE(world.PlaceNear(heroine.get(), Centre(4), Centre(4), 0.0f));
    const auto trap = MakeTrap(0);
    ASSERT_TRUE(world.PlaceTrap(trap.get(), Centre(0), Centre(0), 1.0f, 0.0f));
    EXPECT_EQ(world.FindCharacterById(heroine->objectId), heroine.get());
    // The id exists but belongs to a trap, and the character lookup must not return it.
    EXPECT_EQ(world.FindCharacterById(trap->objectId), nullptr);
    EXPECT_EQ(world.FindObjectByOwner(2, 0), heroine.get());
    EXPECT_EQ(world.FindObjectByOwner(0, 0), nullptr);
    EXPECT_EQ(world.FindTrapById(trap->objectId), trap.get());
    // The trap has not been removed from the world, but without hit points the lookup already
    // passes it over.
    trap->hp = 0.0f;
    EXPECT_EQ(world.FindTrapById(trap->objectId), nullptr);
}

}  // namespace
}  // namespace KwM::Game
