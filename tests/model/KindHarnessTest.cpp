#include <gtest/gtest.h>

#include "model/client/Trap.h"
#include "model/player/ClientPlayerDunwick.h"
#include "model/player/PlayerTavel.h"
#include "model/player/SPlayerTavel.h"
#include "model/testing/KindHarness.h"

namespace KwM::Game {
namespace {

using namespace Testing;

// Two players on the harness's field with their real heroine classes, and whatever the test puts
// in mirrored in both client worlds.

TEST(KindHarnessTest, PutsKindsInBothWorldsAndMirrorsThemEverywhere)
{
    KindHarness game({.heroines = {KwM::Player::PlayerTavel::kKind, KwM::Player::ClientPlayerDunwick::kKind}, .dataDirectory = KW_DEMO_DATA_DIR, .parameters = {}});
    EXPECT_NE(dynamic_cast<KwM::Player::SPlayerTavel*>(&game.ServerHeroine(0)), nullptr);
    for (int32_t world : {0, 1}) {
        EXPECT_NE(dynamic_cast<KwM::Player::PlayerTavel*>(&game.ClientHeroine(0, world)), nullptr);
        EXPECT_NE(dynamic_cast<KwM::Player::ClientPlayerDunwick*>(&game.ClientHeroine(1, world)), nullptr);
    }
    game.PlaceHeroine(1, 256.0f, 96.0f, 0.0f, 1.0f);
    EXPECT_EQ(game.ServerHeroine(1).x, 256.0f);
    EXPECT_EQ(game.ClientHeroine(1, 0).z, 96.0f);
    const DummyEnemy& dummy = game.AddEnemy(320.0f, 160.0f, 250.0f);
    const SEnemy* walker = game.SpawnEnemy(0, 320.0f, 256.0f);
    const STrap* trap = game.PlaceTrap(1, 224.0f, 288.0f, 1.0f, 0.0f, 1);
    ASSERT_NE(walker, nullptr);
    ASSERT_NE(trap, nullptr);
    ASSERT_TRUE(game.Sync());
    for (int32_t world : {0, 1}) {
        ASSERT_NE(game.Mirror(world, dummy), nullptr);
        EXPECT_EQ(game.Mirror(world, dummy)->hp, 250.0f);
        EXPECT_NE(game.Mirror(world, *walker), nullptr);
    }
    game.Step(30);
    EXPECT_EQ(dummy.x, 320.0f);  // the dummy stands still
    EXPECT_EQ(game.PlaceTrap(1, 224.0f, 288.0f), nullptr);  // the place is taken
}

}  // namespace
}  // namespace KwM::Game
