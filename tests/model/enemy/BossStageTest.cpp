// The demo stages of the named bosses, played headless by a player who only starts the waves and
// ends the boss cut-ins.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

#include "data/StageKey.h"
#include "model/common/ClientCommands.h"
#include "model/demo/StageScene.h"
#include "model/server/SEnemy.h"

namespace KwM::Game {
namespace {

struct BossStage {
    const char* name;
    int32_t chapter;  // of route F
    std::set<int32_t> bosses;
    int32_t cutins;
};

const BossStage kStages[] = {
    // Glimbry and the eight bosses after the trio open cut-ins; her companions do not.
    {"NamedBosses", 8, {21, 22, 23, 25, 26, 27, 28, 29, 31, 32, 33}, 9},
    {"HeroineFormBosses", 9, {34, 36, 37, 39, 41, 42}, 6},
};

void PrintTo(const BossStage& stage, std::ostream* out) { *out << stage.name; }

class BossStageTest : public ::testing::TestWithParam<BossStage> {};

TEST_P(BossStageTest, EveryBossComesAndTheStageRunsToItsLastWavesEnd)
{
    const BossStage& played = GetParam();
    ASSERT_TRUE(Demo::LoadDemoParameters(KW_DEMO_DATA_DIR));
    const auto stage = Demo::LoadStage(KW_DEMO_DATA_DIR, static_cast<int32_t>(StageKey::Make(u'F', played.chapter, 0)));
    ASSERT_TRUE(stage);
    Demo::StageScene scene(*stage, {});
    std::set<int32_t> bosses;
    int32_t cutins = 0;
    constexpr int32_t kTickLimit = 60 * 60 * 10;
    while (scene.Ticks() < kTickLimit && scene.World().gameState != kStateCleared &&
           scene.World().gameState != kStateFailed) {
        CommandList commands;
        if (scene.World().gameState == kStateConversation) {
            commands.emplace_back(Demo::MakeCommand<Command_C2S_EndConversation>());
        } else if (scene.World().gameState == kStatePreparation) {
            auto starting = Demo::MakeCommand<Command_C2S_Starting>();
            starting->playerNumber = 0;
            commands.emplace_back(std::move(starting));
        }
        if (scene.World().bossCutin) {
            ++cutins;
            commands.emplace_back(Demo::MakeCommand<Command_C2S_FinishBossCutin>());
        }
        scene.Tick(commands);
        for (const auto& object : scene.Field().Group(kObjectEnemy)) {
            const auto* enemy = static_cast<const SEnemy*>(object.get());
            if (enemy != nullptr && enemy->isBoss) bosses.insert(enemy->GetEnemyKind());
        }
    }
    EXPECT_EQ(scene.World().gameState, kStateCleared);
    EXPECT_EQ(bosses, played.bosses);
    EXPECT_EQ(cutins, played.cutins);
}

INSTANTIATE_TEST_SUITE_P(Stages, BossStageTest, ::testing::ValuesIn(kStages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace KwM::Game
