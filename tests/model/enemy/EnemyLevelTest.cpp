// The level each enemy kind is given at its spawn, and what that does to its HP.
#include <gtest/gtest.h>

#include <string>

#include "model/common/KindTable.h"
#include "model/demo/StageScene.h"
#include "model/server/SEnemy.h"
#include "model/testing/KindHarness.h"

namespace KwM::Game {
namespace {

using namespace Testing;

std::u16string Key(const char* prefix, const char16_t* suffix)
{
    std::u16string key(prefix, prefix + std::char_traits<char>::length(prefix));
    return key + suffix;
}

// Spawned by a stage's event with a table "_HP" of 4000.5 and the stage's HP factor 2: a kind that
// keeps the table's HP arrives whole at twice it; one of the wave rule arrives at the whole part
// of "_HP", which the factor leaves alone, below its raised maximum. Each kind is held to the rule
// its class declares.
TEST(EnemyLevelTest, EachKindTakesTheLevelRuleOfItsKind)
{
    Common::EnemyParameter doubled;
    doubled.hp = 2.0f;
    KindHarness game({.width = 30, .height = 20, .dataDirectory = KW_DEMO_DATA_DIR, .enemyParameters = {doubled}});
    for (const KindRow& row : KindTable(KindFamily::kEnemy)) {
        if (!row.serverCreator) continue;
        SCOPED_TRACE(testing::Message() << "kind " << int{row.kind});
        LoadParameters({{Key(row.prefix, u"_HP"), 4000.5f}});
        SEnemy* enemy = game.SpawnEnemyNear(row.kind, 480.0f, 320.0f, 0);
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->level, 1);
        EXPECT_EQ(enemy->maxHp, 8001.0f);
        EXPECT_EQ(enemy->hp, enemy->GetLevelRule() == SEnemy::LevelRule::kKeepsTableHp ? 8001.0f : 4000.0f);
        game.Server().RemoveObject(enemy, 0);
    }
    Demo::LoadDemoParameters(KW_DEMO_DATA_DIR);  // the table's own values for the tests that follow
}

}  // namespace
}  // namespace KwM::Game
