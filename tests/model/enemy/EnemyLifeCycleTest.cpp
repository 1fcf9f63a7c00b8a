#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FairyHarness.h"
#include "model/client/Enemy.h"
#include "model/command/ClientCommands.h"
#include "model/enemy/EnemyFairies.h"
#include "model/server/SWorld.h"
#include "model/testing/NoticeKit.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using KwM::Enemy::EnemyFairy;

// A fairy's life from its spawn at the entrance to its death or its escape at the goal, in the
// server world and in both players' client worlds.
struct EnemyLifeCycleTest : ::testing::Test {
    KindHarness game{FairySetup()};

    // A fairy of the stage's record spawned as the waves spawn them, held so that it can be looked
    // at after it has left the world.
    ReferencePtr<SEnemy> Spawn(float x, int32_t record = kPlainRecord)
    {
        SEnemy* fairy = game.SpawnEnemyNear(EnemyFairy::kKind, x, kLaneZ, record);
        EXPECT_NE(fairy, nullptr);
        return fairy != nullptr ? ReferencePtr<SEnemy>::Share(fairy) : nullptr;
    }

    // Player 1's heroine in the far corner, out of sight of a fairy on the lane's first two thirds.
    void PutSecondHeroineAside() { game.PlaceHeroine(1, 592.0f, 336.0f, -1.0f, 0.0f); }

    int32_t ServerMoney() const { return game.Server().GetField(0)->money; }
    int32_t ServerLife() const { return game.Server().GetField(0)->life; }
};

TEST_F(EnemyLifeCycleTest, WalksUpToAHeroineAndShootsHerOnceForAllClients)
{
    SPlayer& heroine = game.ServerHeroine(0);
    game.PlaceHeroine(0, 400.0f, kLaneZ, -1.0f, 0.0f);
    PutSecondHeroineAside();
    const ReferencePtr<SEnemy> fairy = Spawn(48.0f);
    ASSERT_TRUE(fairy);
    EXPECT_EQ(fairy->level, 1);
    EXPECT_EQ(fairy->hp, 20.0f);
    ASSERT_TRUE(game.Sync());
    for (const int32_t world : {0, 1}) {
        const auto* mirror = dynamic_cast<const EnemyFairy*>(game.Mirror(world, *fairy));
        ASSERT_NE(mirror, nullptr) << "world " << world;
        EXPECT_EQ(mirror->hp, 20.0f);
        EXPECT_EQ(mirror->money, 5);
    }
    const float spawnX = fairy->x;

    ASSERT_TRUE(game.StepUntil([&] { return DamageTaken(heroine) > 0.0f; }, 900));
    EXPECT_GT(fairy->x, spawnX + 100.0f);
    // Both clients saw the shot hit; only the client of player 0 reported it, with the whole
    // part of the shot's attack.
    EXPECT_EQ(DamageTaken(heroine), 5.0f);
    const auto reports = game.SentBy<Command_C2S_Damage>(0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0]->targetId, heroine.objectId);
    EXPECT_EQ(reports[0]->damageAttribute, KwM::Enemy::EnemyFairyBullet::kKind);
    EXPECT_TRUE(game.SentBy<Command_C2S_Damage>(1).empty());
    const std::pair<int32_t, int32_t> shown{heroine.objectId, 5};
    EXPECT_NE(std::find(game.ShownDamage(1).begin(), game.ShownDamage(1).end(), shown), game.ShownDamage(1).end());
}

TEST_F(EnemyLifeCycleTest, DiesOfTheHeroinesShotsAndPaysItsRewards)
{
    game.PlaceHeroine(0, 320.0f, kLaneZ, -1.0f, 0.0f);
    PutSecondHeroineAside();
    const ReferencePtr<SEnemy> fairy = Spawn(160.0f);
    ASSERT_TRUE(fairy);
    ASSERT_TRUE(game.Sync());
    const int32_t money = ServerMoney();
    const float gauge = game.Server().spellGauge;
    std::vector<int32_t> defeats(2, 0);
    for (const int32_t world : {0, 1}) {
        Testing::Fill(
            game.Client(world).callbacks.enemyDefeated,
            [&defeats, world](Charactor&, int32_t, int32_t, int32_t, bool) { ++defeats[static_cast<size_t>(world)]; });
    }

    // The first shot shows on the mirrors; more shots kill it.
    ASSERT_TRUE(game.StepUntil(
        [&] {
            game.Fire(0, 0);
            return DamageTaken(*fairy) > 0.0f;
        },
        120));
    ASSERT_TRUE(game.StepUntil([&] { return game.Mirror(1, *fairy)->hp == fairy->hp; }, 12));
    ASSERT_TRUE(game.StepUntil(
        [&] {
            game.Fire(0, 0);
            return fairy->GetWorld() == nullptr;
        },
        600));

    EXPECT_EQ(ServerMoney(), money + 5);
    // Three spell points for each of the two players.
    EXPECT_EQ(game.Server().spellGauge, gauge + 6.0f);
    // One kind of damage (Tavel's shot) on 20 HP, the first of a combo.
    EXPECT_EQ(game.Server().score, 20);
    EXPECT_EQ(game.Server().comboCount, 1);
    ASSERT_TRUE(game.StepUntil([&] { return game.Client(1).GetField(0)->money == ServerMoney(); }, 12));
    for (const int32_t world : {0, 1}) {
        EXPECT_EQ(game.Mirror(world, *fairy), nullptr);
        EXPECT_EQ(defeats[static_cast<size_t>(world)], 1);
    }
}

struct EscapeCase {
    const char* name;
    int32_t record;
    bool restarts;
};

constexpr EscapeCase kEscapeCases[] = {
    {"LeavesTheField", kPlainRecord, false},
    {"RestartsAtItsSpawnPoint", kRestartRecord, true},
};

struct EnemyEscapeTest : EnemyLifeCycleTest, ::testing::WithParamInterface<EscapeCase> {};

// In the waves an enemy that reaches the goal takes a life without paying anything; then it leaves,
// or, when its record says so, starts over at its spawn point.
TEST_P(EnemyEscapeTest, TakesALifeAtTheGoal)
{
    const EscapeCase& escape = GetParam();
    game.Server().SetState(kStateWave);
    const ReferencePtr<SEnemy> fairy = Spawn(448.0f, escape.record);
    ASSERT_TRUE(fairy);
    ASSERT_TRUE(game.Sync());
    std::vector<int32_t> escapes(2, 0);
    for (const int32_t world : {0, 1}) {
        Testing::Fill(game.Client(world).callbacks.enemyEscaped,
                      [&escapes, world](Enemy&) { ++escapes[static_cast<size_t>(world)]; });
    }
    const int32_t life = ServerLife();
    const int32_t money = ServerMoney();

    ASSERT_TRUE(game.StepUntil([&] { return ServerLife() < life; }, 600));
    EXPECT_EQ(ServerLife(), life - 1);
    EXPECT_EQ(ServerMoney(), money);
    EXPECT_EQ(game.Server().score, 0);
    EXPECT_EQ(fairy->GetWorld() != nullptr, escape.restarts);
    ASSERT_TRUE(game.StepUntil([&] { return game.Client(1).GetField(0)->life == ServerLife(); }, 12));
    if (!escape.restarts) {
        EXPECT_EQ(escapes, (std::vector<int32_t>{1, 1}));
        EXPECT_EQ(game.Mirror(0, *fairy), nullptr);
        return;
    }
    ASSERT_NE(game.Mirror(1, *fairy), nullptr);
    EXPECT_FALSE(game.Mirror(1, *fairy)->escaped);
    EXPECT_NEAR(fairy->x, fairy->spawnX, 8.0f);
    EXPECT_NEAR(fairy->z, fairy->spawnZ, 8.0f);
    const float restartX = fairy->x;
    game.Step(60);
    EXPECT_GT(fairy->x, restartX);
}

INSTANTIATE_TEST_SUITE_P(Cases, EnemyEscapeTest, ::testing::ValuesIn(kEscapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace KwM::Game
