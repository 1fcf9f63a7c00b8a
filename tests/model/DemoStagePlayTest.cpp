// The demo stages as a player meets them: what a player who does nothing but start the waves meets
// on them, and how their difficulties differ.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "data/StageKey.h"
#include "enemy/HeadlessStage.h"
#include "model/demo/StageScene.h"
#include "model/stage/StageEventEnemy.h"

namespace KwM::Game {
namespace {

// The end of a passive player's run: she skips the conversations and cut-ins and starts every wave
// at once, but places no trap and never moves from her start point.
struct PassiveRun {
    uint8_t state = 0;
    int32_t life = 0;
    int32_t kills = 0;
};

PassiveRun PlayPassively(char16_t route, int32_t chapter, int32_t difficulty)
{
    const auto stage = Demo::LoadStage(KW_DEMO_DATA_DIR, static_cast<int32_t>(StageKey::Make(route, chapter, difficulty)));
    if (!stage) return {};
    Demo::SceneSetup setup;
    setup.difficulty = difficulty;
    Demo::StageScene scene(*stage, setup);
    Testing::PlayToResult(scene, 60 * 60 * 10, [] {});
    return {scene.World().gameState, scene.Field().life, scene.World().totalDefeats};
}

class DemoStagePlayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(Demo::LoadDemoParameters(KW_DEMO_DATA_DIR)); }
};

TEST_F(DemoStagePlayTest, APassivePlayerLosesChapterTwoOfRouteT)
{
    for (const int32_t difficulty : {0, 3}) {
        const PassiveRun run = PlayPassively(u'T', 2, difficulty);
        EXPECT_EQ(run.state, kStateFailed) << "difficulty " << difficulty;
        EXPECT_EQ(run.life, 0) << "difficulty " << difficulty;
    }
}

// The enemies a difficulty sends: kind, parameter record, count and spread of every enemy event.
std::vector<std::tuple<uint8_t, std::u16string, int32_t, int32_t>> Enemies(const Common::Stage& stage, int32_t difficulty)
{
    std::vector<std::tuple<uint8_t, std::u16string, int32_t, int32_t>> enemies;
    for (const auto& event : stage.difficulties[static_cast<size_t>(difficulty)].lanes.at(0)) {
        if (const auto* enemy = dynamic_cast<const Common::StageEventEnemy*>(event.get())) {
            enemies.emplace_back(enemy->enemyKind, stage.enemyParameters.at(static_cast<size_t>(enemy->parameterIndex)).name,
                                 enemy->count, enemy->duration);
        }
    }
    return enemies;
}

// Every demo stage sends other enemies on its hard difficulties than on its easy ones.
TEST_F(DemoStagePlayTest, TheDifficultiesOfEachDemoStageSendOtherEnemies)
{
    const std::pair<char16_t, int32_t> stages[] = {{u'F', 1}, {u'F', 2}, {u'F', 6}, {u'T', 1}, {u'T', 2}};
    for (const auto& [route, chapter] : stages) {
        const auto stage = Demo::LoadStage(KW_DEMO_DATA_DIR, static_cast<int32_t>(StageKey::Make(route, chapter, 0)));
        ASSERT_TRUE(stage);
        const auto easy = Enemies(*stage, 0);
        EXPECT_FALSE(easy.empty());
        EXPECT_NE(easy, Enemies(*stage, 3)) << static_cast<char>(route) << chapter;
    }
}

// The hard difficulties of the tutorial chapter bring the hard enemy records: fairies with twice
// the hit points and a boss.
TEST_F(DemoStagePlayTest, TheTutorialChapterOnHardUsesTheHardEnemyRecords)
{
    const auto stage = Demo::LoadStage(KW_DEMO_DATA_DIR, static_cast<int32_t>(StageKey::Make(u'F', 1, 2)));
    ASSERT_TRUE(stage);
    int32_t hardRecords = 0;
    for (const auto& parameter : stage->enemyParameters) {
        if (parameter.name == u"F01_Fairy_Hard") {
            EXPECT_EQ(parameter.hp, 2.0f);
            ++hardRecords;
        } else if (parameter.name == u"F01_Boss_Hard") {
            EXPECT_TRUE(parameter.isBoss);
            ++hardRecords;
        }
    }
    EXPECT_EQ(hardRecords, 2);
}

}  // namespace
}  // namespace KwM::Game
