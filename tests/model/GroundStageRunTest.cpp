// Scripted runs on the demo stages whose edges and walls met the placements: Zelphine throwing a
// wave toward F05's entrance and into its thick wall, the warp floor of F06 by the top edge, and
// Brontaric's allies on F10, where the goal stands by the wall.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GroundChecks.h"
#include "ServerWorldFixtures.h"
#include "TutorialFixtures.h"
#include "model/client/Player.h"
#include "model/client/World.h"
#include "model/command/ClientCommands.h"
#include "model/common/CollisionGroups.h"
#include "model/enemy/SEnemyBosses.h"
#include "model/enemy/SEnemyBrontaric.h"
#include "model/enemy/SEnemyFenlo.h"
#include "model/enemy/SEnemyPemmel.h"
#include "model/factory/Generator.h"
#include "model/player/PlayerZelphine.h"
#include "model/player/SPlayerZelphine.h"
#include "model/testing/KindHarness.h"
#include "model/testing/LocalGame.h"
#include "model/testing/Placing.h"
#include "model/trap/SWarpFloor.h"

namespace KwM::Game {
namespace {

using namespace Testing;

constexpr float kStageTile = 32.0f;

struct StageRun : ::testing::Test {
    bool textsLoaded = (LoadTutorialTexts(), true);

    static Demo::SceneSetup Setup(uint8_t heroine, int32_t difficulty)
    {
        Demo::SceneSetup setup;
        setup.heroines = {heroine};
        setup.difficulty = difficulty;
        return setup;
    }

    // Both copies of the player's heroine at (x, z) facing (facingX, facingZ); she takes no harm.
    static void Stand(LocalGame& game, float x, float z, float facingX, float facingZ)
    {
        SPlayer& server = *game.Server().FindObjectByOwner(0, 0);
        server.invincible = true;
        Player& client = *game.Client().FindPlayer(0);
        Placing::At(server, x, 0.0f, z);
        Placing::At(client, x, 0.0f, z);
        server.facingX = client.facingX = facingX;
        server.facingZ = client.facingZ = facingZ;
    }

    // A skill as the server starts it when her player asks for it.
    static void Cast(LocalGame& game, int32_t type)
    {
        game.Server().FindObjectByOwner(0, 0)->UseSkill(type);
        game.Step();
    }

    // Skips the conversations, starts each wave and ends each boss's cut-in, as a client does.
    static void Play(LocalGame& game, int32_t step)
    {
        World& client = game.Client();
        if (client.phase == kStateConversation && step % 10 == 0) client.SendEndConversation();
        if (client.phase == kStatePreparation && step % 10 == 0) client.SendStarting();
        if (client.bossCutin && step % 10 == 0) client.SendFinishBossCutin(client.cutinBossId);
        game.Step();
    }

    static std::vector<SEnemy*> Enemies(const LocalGame& game)
    {
        std::vector<SEnemy*> found;
        for (const auto& object : game.Server().GetField(0)->Group(kObjectEnemy)) {
            auto* enemy = static_cast<SEnemy*>(object.get());
            if (enemy != nullptr && enemy->hp > 0.0f && enemy->GetBody() != nullptr) found.push_back(enemy);
        }
        return found;
    }
};

// F05 on difficulty 1: Zelphine opens a gate from where she stands (`first`), then one on the
// enemies' way; whenever the first wave comes near the second gate she throws it onto the first.
struct F05Run {
    int32_t throws = 0;
    int32_t offGrid = 0;  // enemy-ticks off the grid
    int32_t inWalls = 0;  // enemy-ticks on a wall tile
    int32_t thrown = 0;   // enemies that moved more than two tiles in one tick
    int32_t firstWaveEnded = -1;
};

struct GateCast {
    float x, z, facingX, facingZ;
};

F05Run ThrowTheFirstWaveOfF05(const GateCast& first)
{
    F05Run run;
    LocalGame game{KW_DEMO_DATA_DIR, StageId(u'F', 5, 1), StageRun::Setup(KwM::Player::PlayerZelphine::kKind, 1)};
    EXPECT_TRUE(game.IsBuilt()) << game.LoadError();
    if (!game.IsBuilt()) return run;
    game.Client().tutorial = nullptr;
    EXPECT_TRUE(game.StepUntil([&] { return game.Client().FindPlayer(0) != nullptr; }, 60));
    // Past the opening conversation, into the preparation, where she may cast.
    for (int32_t step = 0; step < 600 && game.Client().phase != kStatePreparation; ++step) StageRun::Play(game, step);
    EXPECT_EQ(game.Client().phase, kStatePreparation);
    StageRun::Stand(game, first.x, first.z, first.facingX, first.facingZ);
    StageRun::Cast(game, 1);
    const float wayX = 6.5f * kStageTile;
    const float entranceZ = kStageTile * 2.0f;
    StageRun::Stand(game, wayX - 64.0f, entranceZ, 1.0f, 0.0f);
    for (int32_t step = 0; step < 130; ++step) game.Step();  // the gate's cool time
    StageRun::Cast(game, 1);
    // Then she waits in the far corner by the goal, out of the wave's way.
    StageRun::Stand(game, 13.5f * kStageTile, 7.5f * kStageTile, -1.0f, 0.0f);
    int32_t gates = 0;
    for (const auto& object : game.Server().GetField(0)->Group(kObjectBullet)) {
        if (object && static_cast<const ServerBullet&>(*object).GetBulletKind() ==
                          KwM::Player::SPlayerZelphineBulletSub1::kKind) {
            ++gates;
            EXPECT_NE(game.Server().GetCellAt(object->x, object->z), nullptr)
                << "gate at " << object->x << ", " << object->z;
        }
    }
    EXPECT_EQ(gates, 2);

    int32_t lastThrow = -1;
    bool waveSeen = false;
    std::map<int32_t, std::pair<float, float>> last;  // by object id
    for (int32_t step = 0; step < 60 * 120 && run.firstWaveEnded < 0; ++step) {
        SPlayer& zelphine = *game.Server().FindObjectByOwner(0, 0);
        zelphine.mp = zelphine.maxMp;
        const bool waveRunning = game.Server().gameState == kStateWave;
        bool near = false;
        for (const SEnemy* enemy : StageRun::Enemies(game)) {
            const Common::StageCell* cell = game.Server().GetCellAt(enemy->x, enemy->z);
            if (cell == nullptr) ++run.offGrid;
            if (cell != nullptr && cell->type == Common::StageCell::kWall) ++run.inWalls;
            near = near || std::hypot(enemy->x - wayX, enemy->z - entranceZ) < 48.0f;
            const auto before = last.find(enemy->objectId);
            if (before != last.end() &&
                std::hypot(enemy->x - before->second.first, enemy->z - before->second.second) > 2.0f * kStageTile) {
                ++run.thrown;
            }
            last[enemy->objectId] = {enemy->x, enemy->z};
        }
        if (waveRunning && near && run.throws < 6 && step - lastThrow > 480 + 10) {
            StageRun::Cast(game, 2);
            ++run.throws;
            lastThrow = step;
        }
        if (waveSeen && !waveRunning) run.firstWaveEnded = step;
        waveSeen = waveSeen || waveRunning;
        StageRun::Play(game, step);
    }
    return run;
}

// The first gate toward the west edge at the entrance, from its edge tile: every enemy stays on
// the grid, and the wave still ends.
TEST_F(StageRun, ZelphineThrowsTheFirstWaveOfF05TowardItsEntrance)
{
    const F05Run run = ThrowTheFirstWaveOfF05({kStageTile * 0.5f, kStageTile * 2.0f, -1.0f, 0.0f});
    RecordProperty("throws", run.throws);
    RecordProperty("firstWaveEndedAtStep", run.firstWaveEnded);
    EXPECT_GT(run.throws, 0);
    EXPECT_EQ(run.offGrid, 0);
    EXPECT_GE(run.firstWaveEnded, 0) << "the first wave never ended";
    std::printf("F05 toward the entrance: %d throws, first wave ended at step %d, %d enemy-ticks off the grid\n",
                run.throws, run.firstWaveEnded, run.offGrid);
}

// The first gate cast into the thick wall at the top right (its second column): the enemies
// thrown onto it land beside the wall, never in it, and the wave still ends.
TEST_F(StageRun, ZelphineThrowsTheFirstWaveOfF05IntoItsThickWall)
{
    const F05Run run = ThrowTheFirstWaveOfF05({9.5f * kStageTile, 1.5f * kStageTile, 1.0f, 0.0f});
    RecordProperty("throws", run.throws);
    RecordProperty("firstWaveEndedAtStep", run.firstWaveEnded);
    EXPECT_GT(run.throws, 0);
    EXPECT_GT(run.thrown, 0) << "no enemy was thrown";
    EXPECT_EQ(run.offGrid, 0);
    EXPECT_EQ(run.inWalls, 0) << "enemy-ticks on a wall tile";
    EXPECT_GE(run.firstWaveEnded, 0) << "the first wave never ended";
    std::printf(
        "F05 into the wall: %d throws, %d enemies thrown, first wave ended at step %d, %d enemy-ticks in a wall\n",
        run.throws, run.thrown, run.firstWaveEnded, run.inWalls);
}

// F06: the warp floor at tile (3, 10) carries her to its partner at (20, 1), one tile below the
// top edge, whose ring points to the right, below and to the left are taken (still enemies stand
// there): the next along the rings lie in the top wall and above the field's border, and she stays
// on the floor. Once the point three tiles below the partner is free, she is carried there.
TEST_F(StageRun, TheWarpFloorOfF06ByTheTopEdgeCarriesHerOntoTheField)
{
    LocalGame game{KW_DEMO_DATA_DIR, StageId(u'F', 6, 0), Setup(KwM::Player::PlayerZelphine::kKind, 0)};
    ASSERT_TRUE(game.IsBuilt()) << game.LoadError();
    game.Client().tutorial = nullptr;
    SWorld& world = game.Server();
    ASSERT_TRUE(game.StepUntil([&] { return game.Client().FindPlayer(0) != nullptr; }, 60));
    for (int32_t step = 0; step < 600 && game.Client().phase != kStatePreparation; ++step) Play(game, step);
    ASSERT_EQ(game.Client().phase, kStatePreparation);
    const auto tile = [](float t) { return (t + 0.5f) * kStageTile; };
    int32_t floors = 0;
    for (const auto& object : world.GetField(0)->Group(kObjectTrap)) {
        if (object && static_cast<const STrap&>(*object).GetTrapKind() == KwM::Trap::SWarpFloor::kKind) ++floors;
    }
    ASSERT_EQ(floors, 2);
    std::vector<ReferencePtr<DummyEnemy>> taken;
    for (const auto& [tx, tz] : {std::pair{21, 1}, {20, 2}, {19, 1}, {22, 1}, {20, 3}, {18, 1}, {20, 4}, {17, 1}}) {
        taken.push_back(MakeReference<DummyEnemy>());
        Placing::At(*taken.back(), tile(static_cast<float>(tx)), 0.0f, tile(static_cast<float>(tz)));
        ASSERT_TRUE(world.AddObject(taken.back().get(), 0));
    }
    Stand(game, tile(3.0f), tile(10.0f), 1.0f, 0.0f);
    const Player& heroine = *game.Client().FindPlayer(0);
    const auto walk = [&](int32_t steps) {
        int32_t carried = 0;
        for (int32_t step = 0; step < steps; ++step) {
            const float beforeX = heroine.x;
            const float beforeZ = heroine.z;
            game.Step();
            if (std::hypot(heroine.x - beforeX, heroine.z - beforeZ) > kStageTile) ++carried;
            EXPECT_EQ(StageAt(world, heroine.x, heroine.z, 7.0f, false), "")
                << "step " << step << ": she stands at (" << heroine.x << ", " << heroine.z << ")";
        }
        return carried;
    };
    EXPECT_EQ(walk(120), 0) << "carried with every point on the field taken";
    world.RemoveObject(taken[6].get(), 0);  // the point at (20, 4)
    EXPECT_EQ(walk(120), 1);
    EXPECT_EQ((std::pair<float, float>(heroine.x, heroine.z)), std::pair(tile(20.0f), tile(4.0f)));
}

// F10: Brontaric comes as its third wave brings it, and places its allies beside the goal, whose
// east side is the wall: every ally stands clear of it, on ground it can stand on, and walks off
// (every boss's cut-in ended as a client ends it, so that the server goes on).
TEST_F(StageRun, BrontaricsAlliesOnF10StandClearOfTheWall)
{
    LocalGame game{KW_DEMO_DATA_DIR, StageId(u'F', 10, 0), Setup(0, 0)};
    ASSERT_TRUE(game.IsBuilt()) << game.LoadError();
    game.Client().tutorial = nullptr;
    SWorld& world = game.Server();
    ASSERT_TRUE(game.StepUntil([&] { return game.Client().FindPlayer(0) != nullptr; }, 60));
    // Into the first wave, where Brontaric then comes as the third wave's event brings it.
    for (int32_t step = 0; step < 600 && world.gameState != kStateWave; ++step) Play(game, step);
    ASSERT_EQ(world.gameState, kStateWave);
    int32_t record = -1;
    for (size_t i = 0; i < world.GetStage()->enemyParameters.size(); ++i) {
        if (world.GetStage()->enemyParameters[i].name == u"F10_Boss") record = static_cast<int32_t>(i);
    }
    ASSERT_GE(record, 0);
    const ReferencePtr<SEnemy> brontaric =
        world.GetGenerator()->serverEnemies.Create(KwM::Enemy::SEnemyBrontaric::kKind);
    const Common::StageRect entrance = world.GetEntrance(1);
    ASSERT_TRUE(world.SpawnEnemyNear(brontaric.get(), entrance.x + entrance.width * 0.5f,
                                     entrance.y + entrance.height * 0.5f, record, 64.0f));
    brontaric->invincible = true;
    const auto allies = [&game] {
        std::vector<const SEnemy*> found;
        for (const SEnemy* enemy : Enemies(game)) {
            if (!enemy->homeSide) found.push_back(enemy);
        }
        return found;
    };
    for (int32_t step = 0; step < 120 && allies().size() < 3u; ++step) Play(game, step);
    struct Start {
        uint8_t kind;
        float x, z;
    };
    std::vector<Start> starts;
    for (const SEnemy* ally : allies()) {
        starts.push_back({ally->GetEnemyKind(), ally->x, ally->z});
        EXPECT_EQ(StageAt(world, ally->x, ally->z, ally->placementRadius, ally->flying), "")
            << "ally " << int(ally->GetEnemyKind()) << " put at (" << ally->x << ", " << ally->z << ")";
    }
    ASSERT_EQ(starts.size(), 3u);
    int32_t cutinTicks = 0;
    for (int32_t step = 0; step < 600; ++step) {
        if (world.bossCutin) ++cutinTicks;
        Play(game, step);
    }
    EXPECT_LT(cutinTicks, 60) << "the server stood still behind a cut-in";
    for (const Start& start : starts) {
        float walked = -1.0f;
        for (const SEnemy* ally : allies()) {
            if (ally->GetEnemyKind() == start.kind) walked = std::hypot(ally->x - start.x, ally->z - start.z);
        }
        EXPECT_GT(walked, 32.0f) << "ally " << int(start.kind) << " put at (" << start.x << ", " << start.z
                                 << ") did not walk off (-1: it is gone)";
        std::printf("F10: ally %d put at (%.1f, %.1f), walked %.1f in 10 s\n", int(start.kind), start.x, start.z,
                    walked);
    }
}

}  // namespace
}  // namespace KwM::Game
