/*
 * Checks what World::Initialize makes of a stage and the players' setups. The first test loads the
 * demo parameters and a demo stage, then compares bodies, life, money, entrances and trap costs;
 * the others use tiny stages drawn as text to pin down the clamped difficulty, the story heroine
 * and the tile lookup. The parameter table is a singleton, so it has to be loaded before the world
 * that reads costs from it is built, and it stays loaded afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "ClientWorldFixtures.h"
#include "data/ParameterTable.h"
#include "model/testing/NoticeKit.h"
#include "rts/CollisionObject.h"

namespace KwM::Game {
namespace {

using namespace Testing;

// Hands the whole file as raw bytes to the shared table. ASSERT_TRUE needs a void function and
// ends just this helper, while the failure is still recorded for the running test.
void LoadDemoParameters(const char* name)
{
    std::ifstream in(std::filesystem::path(KW_DEMO_DATA_DIR) / "Parameter" / name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ParameterTable::Instance().Load(bytes);
}

// The stage bodies whose shapes meet the filter at a ground point.
size_t StageBodiesAt(World& world, float x, float y, int32_t category, int32_t mask)
{
    RTS::CollisionWorld& collision = world.GetField(0)->GetRTSWorld().GetCollisionWorld();
    // The result list belongs to the collision world, so it is emptied first to count the bodies
    // of this query alone.
    collision.Results().clear();
    collision.QueryCircle(x, y, 1.0f, RTS::CollisionFilter{category, mask}, collision.Results());
    return collision.Results().size();
}

TEST(ClientWorldBuildTest, DemoStageGivesBodiesLifeMoneyEntrancesAndTrapCosts)
{
    LoadDemoParameters("Traps.dat");
    const auto stage = LoadDemoStage(StageId(u'F', 6));
    ASSERT_TRUE(stage);
    auto parameter = MakeSetups(2);
    parameter->difficulty = 2;
    // Slots of kinds without a client trap class (0: empty, 18: no such trap) cost nothing.
    parameter->setups[0].trapIds = {2, 7, 0, 18};
    parameter->setups[1].trapIds = {19, 13, 20, 0};
    bool ready = false;
    auto world = MakeReference<World>();
    // Must be set before Initialize, because the ready callback comes during that call.
    Testing::Fill(world->callbacks.worldReady, [&](World&) { ready = true; });
    ASSERT_TRUE(world->Initialize(stage.get(), parameter.get(), 128, 128, 1));
    EXPECT_TRUE(ready);

    size_t blocking = 0;
    for (const Common::StageCell& cell : stage->cells) {
        blocking += cell.type == Common::StageCell::kWall || cell.type == Common::StageCell::kObstacle ||
                    cell.type == Common::StageCell::kBlockingObstacle;
    }
    // The border adds one body per edge cell and none at the corners: a grid of 10 by 8 would give
    // 2 * (10 + 8) = 36.
    EXPECT_EQ(world->GetField(0)->StageBodyCount(), blocking + 2 * (stage->gridWidth + stage->gridHeight));
    // Side borders carry the wall bit; top and bottom borders do not.
    const float rightBorder = stage->gridWidth * 32.0f + 16.0f;
    // Cells are 32 wide, so -16 is the middle of the column just left of the stage, and 48 the
    // middle of row 1.
    EXPECT_EQ(StageBodiesAt(*world, -16.0f, 48.0f, 0x200, 0x200), 1u);
    EXPECT_EQ(StageBodiesAt(*world, rightBorder, 48.0f, 0x200, 0x200), 1u);
    EXPECT_EQ(StageBodiesAt(*world, 48.0f, -16.0f, 0x200, 0x200), 0u);
    EXPECT_EQ(StageBodiesAt(*world, 48.0f, -16.0f, 0x1, 0x1), 1u);

    EXPECT_EQ(world->GetField(0)->life, 10);
    EXPECT_EQ(world->GetField(0)->money, 400);
    EXPECT_EQ(world->entrances.size(), 2u);
    EXPECT_EQ(world->GetEntrance(1).x, 320.0f);
    EXPECT_EQ(world->goals.size(), 2u);
    EXPECT_EQ(world->localPlayerNumber, 1);

    const int32_t expectedCosts[2][4] = {{50, 100, 0, 0}, {0, 200, 0, 0}};
    for (int32_t player = 0; player < 2; ++player) {
        for (int32_t slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(world->GetTrapCost(player, slot), expectedCosts[player][slot]) << player << " " << slot;
        }
    }
    EXPECT_EQ(world->GetTrapCost(-1, 0), 0);
    // This world has no ClientWorldHolder to shut it down at the end of the test.
    world->Shutdown();
}

TEST(ClientWorldBuildTest, RoomDifficultyOutsideTheStagesIsClampedAndStoryHeroineApplies)
{
    const auto stage = MakeStage({"....", "...."}, 20, 300);
    stage->storyHeroine = 4;
    auto parameter = MakeSetups(1);
    parameter->difficulty = 9;
    ClientWorldHolder holder(*stage, *parameter);
    // Initialize writes its decisions back into its arguments: difficulty 9 becomes 3 in the
    // stage, and the stage's heroine 4 replaces the one in the player's setup.
    EXPECT_EQ(stage->currentDifficulty, 3);
    EXPECT_EQ(parameter->setups[0].heroine, 4);
}

TEST(ClientWorldBuildTest, TileTypeTruncatesTowardZeroAndReadsWallOutside)
{
    const auto stage = MakeStage({".#", ".."});
    auto parameter = MakeSetups(1);
    ClientWorldHolder holder(*stage, *parameter);
    World& world = *holder.world;
    // -10 / 32 is -0.31 and truncates to column 0, while -32 gives column -1, which is outside.
    // NaN and 1e30 have no int32 value, so they have to read as wall and not become a column
    // index.
    EXPECT_EQ(world.GetTileType(-10.0f, 40.0f), Common::StageCell::kGround);  // column 0
    EXPECT_EQ(world.GetTileType(-32.0f, 40.0f), Common::StageCell::kWall);
    EXPECT_EQ(world.GetTileType(40.0f, 10.0f), Common::StageCell::kWall);
    EXPECT_EQ(world.GetTileType(40.0f, 64.0f), Common::StageCell::kWall);  // past the last row
    EXPECT_EQ(world.GetTileType(std::nanf(""), 10.0f), Common::StageCell::kWall);
    EXPECT_EQ(world.GetTileType(1e30f, 10.0f), Common::StageCell::kWall);
}

}  // namespace
}  // namespace KwM::Game
