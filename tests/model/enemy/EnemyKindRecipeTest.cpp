// What the enemy kinds' recipe holds the classes to beside their rows: the bosses whose portrait
// and voice the cut-in shows are the bosses whose arrival opens it.
#include <gtest/gtest.h>

#include <algorithm>

#include "model/common/KindTable.h"
#include "model/server/SEnemy.h"
#include "model/testing/KindHarness.h"

namespace KwM::Game {
namespace {

using namespace Testing;

// Spawned for the enemies as a stage's event spawns them, exactly the listed kinds open the cut-in;
// a kind the list forgot would arrive with Tavel's portrait and no voice, and a kind the list names
// wrongly would never show its own.
TEST(EnemyKindRecipeTest, TheListedBossesAndNoOthersOpenTheCutin)
{
    KindHarness game({.width = 30, .height = 20, .dataDirectory = KW_DEMO_DATA_DIR});
    for (const KindRow& row : KindTable(KindFamily::kEnemy)) {
        if (!row.serverCreator) continue;
        SEnemy* enemy = game.SpawnEnemyNear(row.kind, 480.0f, 320.0f);
        ASSERT_NE(enemy, nullptr) << int{row.kind};
        EXPECT_TRUE(enemy->hostile) << int{row.kind};
        EXPECT_EQ(enemy->cutinBoss, std::ranges::find(kCutinBossKinds, row.kind) != std::end(kCutinBossKinds))
            << int{row.kind};
        game.Server().RemoveObject(enemy, 0);
    }
}

}  // namespace
}  // namespace KwM::Game
