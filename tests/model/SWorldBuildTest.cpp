/*
 * Checks what building a world derives from a stage and its setups: life, shield, per-player
 * lists, placed traps and decoy, blocking walls, story heroine, power-up drops and tile keys. The
 * work happens while WorldHolder is constructed, so each test fills in the stage and parameter
 * first and only reads afterwards. Construction also writes back into both inputs, such as the
 * chosen heroine and the clamped difficulty. Some tests load demo stages, while others use tiny
 * drawn ones to isolate a single rule.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ServerWorldFixtures.h"
#include "model/demo/StageScene.h"

namespace KwM::Game {
namespace {

using namespace Testing;

TEST(SWorldBuildTest, DemoStageWithTwoSetups)
{
    ASSERT_TRUE(Demo::LoadDemoParameters(KW_DEMO_DATA_DIR));  // the stage's floor reads its cost
    const auto stage = LoadDemoStage(StageId(u'F', 6));
    ASSERT_TRUE(stage);
    const auto parameter = MakeSetups(2);
    parameter->difficulty = 1;
    parameter->setups[0].upgrades[SWorld::kPlayerUpgradeLifeBonus] = 3;
    parameter->setups[1].upgrades[SWorld::kPlayerUpgradeLifeBonus] = 1;
    parameter->setups[0].upgrades[SWorld::kPlayerUpgradeShield] = 2;
    parameter->setups[1].upgrades[SWorld::kPlayerUpgradeShield] = 5;
    WorldHolder holder(*stage, *parameter);
    SWorld& world = *holder.world;
    SWorld::Field& field = holder.field();

    EXPECT_EQ(field.index, 0);
    // The highest bonus counts, doubled, not the sum: levels 3 and 1 give 20 + 6 = 26, where
    // adding them would give 28. The shield likewise takes 5 from 2 and 5, not 7.
    EXPECT_EQ(field.life, 20 + 2 * 3);
    EXPECT_EQ(world.shield, 5);
    EXPECT_EQ(world.shieldPerWave, 5);
    EXPECT_EQ(field.money, 500);
    EXPECT_EQ(field.respawnCountdowns.size(), 2u);
    // Four counters for each of the two setups; the other two lists have one entry per setup.
    EXPECT_EQ(field.powerUpCounters.size(), 8u);
    EXPECT_EQ(field.startFlags.size(), 2u);
    EXPECT_EQ(world.GetEntranceCount(), 2u);
    EXPECT_EQ(world.entranceOpen, (std::vector<bool>{true, true}));
    EXPECT_EQ(world.GetGoal(1).y, stage->goals[1].y);
    EXPECT_TRUE(world.powerUpDropsEnabled);
    // The stage's traps of the kinds with a class, the slowing floor first, then its warp floors; a
    // kind without one is left out, not half made. The stage's own traps belong to no slot and have
    // no levels. Its decoy summoner places its decoy instead of itself.
    for (const auto type : {kObjectHeroine, kObjectBullet, kObjectItem}) {
        EXPECT_TRUE(field.Group(type).empty());
    }
    ASSERT_EQ(field.Group(kObjectEnemy).size(), 1u);
    const auto& decoy = static_cast<const SEnemy&>(*field.Group(kObjectEnemy)[0]);
    EXPECT_EQ(decoy.GetEnemyKind(), SEnemy::kDecoyKind);
    EXPECT_FALSE(decoy.hostile);
    EXPECT_NEAR(decoy.x, Centre(18), 32.0f);
    EXPECT_NEAR(decoy.z, Centre(10), 32.0f);
    ASSERT_FALSE(field.Group(kObjectTrap).empty());
    // The kind is read from the trap itself, so this ties the number of placed warp traps to the
    // stage's own list.
    const auto warps = std::count_if(field.Group(kObjectTrap).begin(), field.Group(kObjectTrap).end(),
                                     [](const auto& trap) { return static_cast<const STrap&>(*trap).GetTrapKind() == 19; });
    EXPECT_EQ(static_cast<size_t>(warps), stage->warpFloors.size());
    const auto& floor = static_cast<const STrap&>(*field.Group(kObjectTrap)[0]);
    EXPECT_EQ(floor.GetTrapKind(), 1);
    EXPECT_EQ(floor.x, Centre(14));
    EXPECT_EQ(floor.z, Centre(7));
    EXPECT_EQ(floor.trapSlot, -1);
    EXPECT_EQ(floor.facingX, 1.0f);
    EXPECT_EQ(floor.GetCost(), 60);
    // Walls and the border block the way.
    const auto walls = [&](float x, float y) { return world.QueryArea(0x200, 0x200, x, y, 8.0f, 8.0f, 0.0f).size(); };
    EXPECT_EQ(walls(Centre(0), Centre(0)), 1u);
    // -16 lies outside the left edge, and the next probe is one column past the last, so both can
    // only hit the border. The final probe shows that open floor yields nothing.
    EXPECT_EQ(walls(-16.0f, Centre(3)), 1u);
    EXPECT_EQ(walls(Centre(stage->gridWidth) , Centre(3)), 1u);
    EXPECT_EQ(walls(Centre(8), Centre(7)), 0u);
}

TEST(SWorldBuildTest, StoryHeroineReplacesAnUnfinishedChoice)
{
    const auto stage = LoadDemoStage(StageId(u'F', 1));
    ASSERT_TRUE(stage);
    ASSERT_EQ(stage->storyHeroine, 0);
    for (const bool selectionDone : {false, true}) {
        // Built anew in each pass because the world overwrites the heroine in it; a shared one
        // would carry the first pass's 0 into the second.
        const auto parameter = MakeSetups(1);
        parameter->setups[0].heroine = 5;
        parameter->clearedBefore = selectionDone;
        WorldHolder holder(*stage, *parameter);
        // The stage's heroine 0 replaces choice 5 only when clearedBefore is false.
        EXPECT_EQ(parameter->setups[0].heroine, selectionDone ? 5 : 0);
    }
    // The stage default means "no heroine": it never replaces a choice.
    stage->storyHeroine = Common::Stage::kDefaultStoryHeroine;
    const auto parameter = MakeSetups(1);
    parameter->setups[0].heroine = 5;
    WorldHolder holder(*stage, *parameter);
    EXPECT_EQ(parameter->setups[0].heroine, 5);
}

TEST(SWorldBuildTest, TutorialStagesStartWithoutPowerUps)
{
    // Drops are off only when chapter and difficulty are both low. The last two rows each break
    // one condition alone: chapter 3 at difficulty 1, and chapter 2 at difficulty 2, both turn
    // them on.
    const struct {
        uint32_t chapter;
        int32_t difficulty;
        bool enabled;
    } cases[] = {{2, 1, false}, {1, 0, false}, {3, 1, true}, {2, 2, true}};
    for (const auto& c : cases) {
        const auto stage = MakeStage({"..", ".."});
        stage->stageId = static_cast<int32_t>(StageId(u'F', c.chapter));
        const auto parameter = MakeSetups(1);
        parameter->difficulty = c.difficulty;
        WorldHolder holder(*stage, *parameter);
        EXPECT_EQ(holder.world->powerUpDropsEnabled, c.enabled) << c.chapter << " " << c.difficulty;
    }
}

TEST(SWorldBuildTest, DifficultyOutsideTheStageIsClamped)
{
    const auto stage = MakeStage({".."});
    // A life of 7 marks the last difficulty, so the test sees that the clamped index is used for
    // the lookup as well as stored: 9 becomes 3, and life is read from entry 3.
    stage->difficulties[3].maxLife = 7;
    const auto parameter = MakeSetups(1);
    parameter->difficulty = 9;
    WorldHolder holder(*stage, *parameter);
    EXPECT_EQ(stage->currentDifficulty, 3);
    EXPECT_EQ(holder.field().life, 7);
}

TEST(SWorldBuildTest, LifeShieldAndPlayerListsFromThreeSetups)
{
    const auto stage = MakeStage({"..", ".."}, 20);
    const auto parameter = MakeSetups(3);
    // The largest life bonus is in the middle and the largest shield at the end, so taking just
    // the first or last setup would fail. Life is 20 + 2 * 3 = 26.
    const int32_t lifeBonus[] = {0, 3, 1};
    const int32_t shield[] = {0, 2, 5};
    for (size_t i = 0; i < 3; ++i) {
        parameter->setups[i].upgrades[SWorld::kPlayerUpgradeLifeBonus] = lifeBonus[i];
        parameter->setups[i].upgrades[SWorld::kPlayerUpgradeShield] = shield[i];
    }
    WorldHolder holder(*stage, *parameter);
    EXPECT_EQ(holder.field().life, 26);
    EXPECT_EQ(holder.world->shield, 5);
    EXPECT_EQ(holder.field().respawnCountdowns.size(), 3u);
    EXPECT_EQ(holder.field().powerUpCounters.size(), 12u);
    EXPECT_EQ(holder.field().startFlags.size(), 3u);
}

TEST(SWorldBuildTest, TileKeysByType)
{
    auto stage = MakeStage({".#o", "~xX", "..."});
    // The key is valueB shifted up by 32 bits plus the signed valueA: 5 and -1 give a high half of
    // 4 and a low half of 0xFFFFFFFF.
    stage->cells[0].valueA = -1;  // a negative low half borrows from the high half
    stage->cells[0].valueB = 5;
    // With a nonzero valueB on every non-ground tile, a key of 0 below means the layer dropped the
    // value, not that the tile had none.
    for (auto& cell : stage->cells) {
        if (cell.type != Common::StageCell::kGround) cell.valueB = 7;
    }
    const auto parameter = MakeSetups(1);
    WorldHolder holder(*stage, *parameter);
    RTS::World& rts = holder.field().GetRTSWorld();
    const auto key = [&](int32_t layer, int32_t tx, int32_t ty) {
        const RTS::Field& field = *rts.GetField(layer);
        return field.Key(field.Index(tx, ty));
    };
    constexpr uint64_t high7 = uint64_t{7} << 32;
    EXPECT_EQ(key(0, 0, 0), (uint64_t{4} << 32) | 0xFFFFFFFFu);
    EXPECT_EQ(key(2, 0, 0), (uint64_t{4} << 32) | 0xFFFFFFFFu);
    EXPECT_EQ(key(1, 0, 2), 1u);
    const struct {
        int32_t tx, ty;
        // Layer 0 gives 0 for all five types. Layer 2 keeps the value for the pit, special ground
        // and blocking obstacle, but gives 0 for the wall and the plain obstacle.
        uint64_t layer0, layer2;
    } cases[] = {
        {1, 0, 0, 0},      // wall
        {2, 0, 0, high7},  // pit
        {0, 1, 0, high7},  // special ground
        {1, 1, 0, 0},      // obstacle
        {2, 1, 0, high7},  // blocking obstacle
    };
    for (const auto& c : cases) {
        EXPECT_EQ(key(0, c.tx, c.ty), c.layer0) << c.tx << "," << c.ty;
        EXPECT_EQ(key(2, c.tx, c.ty), c.layer2) << c.tx << "," << c.ty;
    }
}

}  // namespace
}  // namespace KwM::Game
