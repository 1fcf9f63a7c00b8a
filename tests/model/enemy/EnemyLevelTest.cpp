// The level each enemy kind is given at its spawn, and what that does to its HP.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "model/common/KindTable.h"
#include "model/demo/StageScene.h"
#include "model/server/SEnemy.h"
#include "model/testing/KindHarness.h"

namespace KwM::Game {
namespace {

using namespace Testing;

enum class LevelRule {
    // The level is only stored (or "_HP" read again as it is): the enemy arrives whole, with the
    // table's HP and its fraction.
    kKeepsTableHp,
    // The wave enemies' rule: the HP becomes the whole part of the level's share of the whole part
    // of "_HP", below the maximum when "_HP" has a fraction.
    kWave,
};

constexpr LevelRule kKeeps = LevelRule::kKeepsTableHp;
constexpr LevelRule kWave = LevelRule::kWave;

// Every kind the stages spawn, with the rule its description names.
const std::map<uint8_t, LevelRule> kRules = {
    {0, kKeeps},  {1, kWave},   {2, kWave},   {3, kWave},   {4, kKeeps},  {5, kWave},   {6, kWave},
    {7, kWave},   {8, kWave},   {9, kWave},   {10, kWave},  {11, kWave},  {12, kKeeps}, {13, kKeeps},
    {14, kWave},  {15, kKeeps}, {16, kKeeps}, {21, kKeeps}, {22, kWave},  {23, kWave},  {24, kKeeps},
    {25, kKeeps}, {26, kKeeps}, {27, kKeeps}, {28, kKeeps}, {29, kKeeps}, {31, kKeeps}, {32, kKeeps},
    {33, kKeeps}, {34, kKeeps}, {35, kKeeps}, {36, kKeeps}, {37, kKeeps}, {39, kKeeps}, {40, kKeeps},
    {41, kKeeps}, {42, kKeeps}, {43, kKeeps}, {44, kKeeps}, {45, kKeeps}, {47, kKeeps},
};

std::u16string Key(const char* prefix, const char16_t* suffix)
{
    std::u16string key(prefix, prefix + std::char_traits<char>::length(prefix));
    return key + suffix;
}

// Spawned by a stage's event with a table "_HP" of 4000.5 and the stage's HP factor 2: a kind that
// keeps the table's HP arrives whole at twice it; one of the wave rule arrives at the whole part
// of "_HP", which the factor leaves alone, below its raised maximum.
TEST(EnemyLevelTest, EachKindTakesTheLevelRuleOfItsKind)
{
    Common::EnemyParameter doubled;
    doubled.hp = 2.0f;
    KindHarness game({.width = 30, .height = 20, .dataDirectory = KW_DEMO_DATA_DIR, .enemyParameters = {doubled}});
    size_t checked = 0;
    for (const KindRow& row : KindTable(KindFamily::kEnemy)) {
        if (!row.serverCreator) continue;
        SCOPED_TRACE(testing::Message() << "kind " << int{row.kind});
        const auto rule = kRules.find(row.kind);
        ASSERT_NE(rule, kRules.end());
        LoadParameters({{Key(row.prefix, u"_HP"), 4000.5f}});
        SEnemy* enemy = game.SpawnEnemyNear(row.kind, 480.0f, 320.0f, 0);
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->level, 1);
        EXPECT_EQ(enemy->maxHp, 8001.0f);
        EXPECT_EQ(enemy->hp, rule->second == kKeeps ? 8001.0f : 4000.0f);
        game.Server().RemoveObject(enemy, 0);
        ++checked;
    }
    EXPECT_EQ(checked, kRules.size());
    Demo::LoadDemoParameters(KW_DEMO_DATA_DIR);  // the table's own values for the tests that follow
}

}  // namespace
}  // namespace KwM::Game
