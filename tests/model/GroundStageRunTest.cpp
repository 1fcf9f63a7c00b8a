// Scripted runs on the demo stages whose edges and walls met the placements: Zelphine throwing a
// wave toward F05's entrance, and Brontaric's allies on F10, where the goal stands by the wall.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ServerWorldFixtures.h"
#include "TutorialFixtures.h"
#include "model/client/Player.h"
#include "model/client/World.h"
#include "model/common/CollisionGroups.h"
#include "model/enemy/SEnemyBosses.h"
#include "model/enemy/SEnemyBrontaric.h"
#include "model/enemy/SEnemyFenlo.h"
#include "model/enemy/SEnemyPemmel.h"
#include "model/factory/Generator.h"
#include "model/player/PlayerZelphine.h"
#include "model/player/SPlayerZelphine.h"
#include "model/testing/LocalGame.h"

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
        server.SetPosition(x, 0.0f, z);
        client.SetPosition(x, 0.0f, z);
        server.facingX = client.facingX = facingX;
        server.facingZ = client.facingZ = facingZ;
    }

    // A skill as the server starts it when her player asks for it.
    static void Cast(LocalGame& game, int32_t type)
    {
        game.Server().FindObjectByOwner(0, 0)->UseSkill(type);
        game.Step();
    }

    // Skips the conversations and starts each wave.
    static void Play(LocalGame& game, int32_t step)
    {
        World& client = game.Client();
        if (client.phase == kStateConversation && step % 10 == 0) client.SendEndConversation();
        if (client.phase == kStatePreparation && step % 10 == 0) client.SendStarting();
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

// F05 on difficulty 1: Zelphine opens a gate toward the west edge at the entrance, from its edge
// tile, and one on the enemies' way; whenever the first wave comes near the second gate she
// throws it onto the first. Every enemy stays on the grid, and the wave still ends.
TEST_F(StageRun, ZelphineThrowsTheFirstWaveOfF05TowardItsEntrance)
{
    LocalGame game{KW_DEMO_DATA_DIR, StageId(u'F', 5, 1), Setup(KwM::Player::PlayerZelphine::kKind, 1)};
    ASSERT_TRUE(game.IsBuilt()) << game.LoadError();
    game.Client().tutorial = nullptr;
    ASSERT_TRUE(game.StepUntil([&] { return game.Client().FindPlayer(0) != nullptr; }, 60));
    // Past the opening conversation, into the preparation, where she may cast.
    for (int32_t step = 0; step < 600 && game.Client().phase != kStatePreparation; ++step) Play(game, step);
    ASSERT_EQ(game.Client().phase, kStatePreparation);
    const float westX = kStageTile * 0.5f;
    const float entranceZ = kStageTile * 2.0f;
    Stand(game, westX, entranceZ, -1.0f, 0.0f);
    Cast(game, 1);
    const float wayX = 6.5f * kStageTile;
    Stand(game, wayX - 64.0f, entranceZ, 1.0f, 0.0f);
    for (int32_t step = 0; step < 130; ++step) game.Step();  // the gate's cool time
    Cast(game, 1);
    // Then she waits in the far corner by the goal, out of the wave's way.
    Stand(game, 13.5f * kStageTile, 7.5f * kStageTile, -1.0f, 0.0f);
    std::vector<float> gates;
    for (const auto& object : game.Server().GetField(0)->Group(kObjectBullet)) {
        if (object && static_cast<const ServerBullet&>(*object).GetBulletKind() ==
                          KwM::Player::SPlayerZelphineBulletSub1::kKind) {
            gates.push_back(object->x);
            EXPECT_NE(game.Server().GetCellAt(object->x, object->z), nullptr)
                << "gate at " << object->x << ", " << object->z;
        }
    }
    ASSERT_EQ(gates.size(), 2u);

    int32_t throws = 0;
    int32_t offGrid = 0;
    int32_t firstWaveEnded = -1;
    int32_t lastThrow = -1;
    bool waveSeen = false;
    for (int32_t step = 0; step < 60 * 120 && firstWaveEnded < 0; ++step) {
        SPlayer& zelphine = *game.Server().FindObjectByOwner(0, 0);
        zelphine.mp = zelphine.maxMp;
        const bool waveRunning = game.Server().gameState == kStateWave;
        bool near = false;
        for (const SEnemy* enemy : Enemies(game)) {
            if (game.Server().GetCellAt(enemy->x, enemy->z) == nullptr) ++offGrid;
            near = near || std::hypot(enemy->x - wayX, enemy->z - entranceZ) < 48.0f;
        }
        if (waveRunning && near && throws < 6 && step - lastThrow > 480 + 10) {
            Cast(game, 2);
            ++throws;
            lastThrow = step;
        }
        if (waveSeen && !waveRunning) firstWaveEnded = step;
        waveSeen = waveSeen || waveRunning;
        Play(game, step);
    }
    RecordProperty("throws", throws);
    RecordProperty("firstWaveEndedAtStep", firstWaveEnded);
    EXPECT_GT(throws, 0);
    EXPECT_EQ(offGrid, 0);
    EXPECT_GE(firstWaveEnded, 0) << "the first wave never ended";
    std::printf("F05: %d throws, first wave ended at step %d, %d enemy-ticks off the grid\n", throws, firstWaveEnded,
                offGrid);
}

// F10: Brontaric comes as its third wave brings it, and places its allies beside the goal, whose
// east side is the wall: every ally stands clear of it, on ground it can stand on.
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
    world.bossCutin = false;  // as the players end its cut-in
    for (int32_t step = 0; step < 3; ++step) game.Step();
    struct Start {
        uint8_t kind;
        float x, z;
    };
    std::vector<Start> starts;
    for (const SEnemy* enemy : Enemies(game)) {
        if (enemy->homeSide) continue;
        starts.push_back({enemy->GetEnemyKind(), enemy->x, enemy->z});
        EXPECT_FALSE(OverAPit(world, enemy->x, enemy->z, enemy->flying)) << int(enemy->GetEnemyKind());
        for (const SObject* near :
             world.QueryObjects(kGroundBit, kGroundBit, enemy->x, enemy->z, enemy->placementRadius, enemy)) {
            EXPECT_NE(near, nullptr) << "ally " << int(enemy->GetEnemyKind()) << " at (" << enemy->x << ", " << enemy->z
                                     << ") is inside the wall";
        }
    }
    ASSERT_EQ(starts.size(), 3u);
    for (int32_t step = 0; step < 600; ++step) Play(game, step);
    for (const Start& start : starts) {
        for (const SEnemy* enemy : Enemies(game)) {
            if (enemy->homeSide || enemy->GetEnemyKind() != start.kind) continue;
            std::printf("F10: ally %d put at (%.1f, %.1f), after 10 s at (%.1f, %.1f)\n", int(start.kind), start.x,
                        start.z, enemy->x, enemy->z);
        }
    }
}

}  // namespace
}  // namespace KwM::Game
