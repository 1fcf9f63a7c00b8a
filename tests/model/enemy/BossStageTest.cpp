// The demo stages of the named bosses, played headless by a player who only starts the waves and
// ends the boss cut-ins.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "HeadlessStage.h"
#include "data/StageKey.h"
#include "model/server/SEnemy.h"
#include "model/server/SWorld.h"

namespace KwM::Game {
namespace {

constexpr int32_t kTickLimit = 60 * 60 * 10;

std::unique_ptr<Demo::StageScene> LoadScene(int32_t chapter)
{
    if (!Demo::LoadDemoParameters(KW_DEMO_DATA_DIR)) return nullptr;
    const auto stage = Demo::LoadStage(KW_DEMO_DATA_DIR, static_cast<int32_t>(StageKey::Make(u'F', chapter, 0)));
    if (!stage) return nullptr;
    return std::make_unique<Demo::StageScene>(*stage, Demo::SceneSetup{});
}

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
    const auto scene = LoadScene(played.chapter);
    ASSERT_TRUE(scene);
    std::set<int32_t> bosses;
    const int32_t cutins = Testing::PlayToResult(*scene, kTickLimit, [&] {
        for (const auto& object : scene->Field().Group(kObjectEnemy)) {
            const auto* enemy = static_cast<const SEnemy*>(object.get());
            if (enemy != nullptr && enemy->isBoss) bosses.insert(enemy->GetEnemyKind());
        }
    });
    EXPECT_EQ(scene->World().gameState, kStateCleared);
    EXPECT_EQ(bosses, played.bosses);
    EXPECT_EQ(cutins, played.cutins);
}

INSTANTIATE_TEST_SUITE_P(Stages, BossStageTest, ::testing::ValuesIn(kStages),
                         [](const auto& info) { return std::string(info.param.name); });

// Tavel, Zelphine, Fenlo and Pemmel come a wave at a time; in the last Brontaric keeps its allies
// on the players' side while the magic circles stand on the entrances, and the stage still runs to
// its result.
TEST(BrontaricStageTest, RunsToItsResultWithItsAlliesAndCircles)
{
    const auto scene = LoadScene(10);
    ASSERT_TRUE(scene);
    std::set<int32_t> bosses;
    std::set<int32_t> allies;
    int32_t circles = 0;
    const int32_t cutins = Testing::PlayToResult(*scene, kTickLimit, [&] {
        int32_t standing = 0;
        for (const auto& object : scene->Field().Group(kObjectEnemy)) {
            const auto* enemy = static_cast<const SEnemy*>(object.get());
            if (enemy == nullptr) continue;
            if (enemy->isBoss) bosses.insert(enemy->GetEnemyKind());
            if (!enemy->homeSide) allies.insert(enemy->GetEnemyKind());
            if (enemy->GetEnemyKind() == 45) ++standing;
        }
        circles = std::max(circles, standing);
    });
    EXPECT_EQ(scene->World().gameState, kStateCleared);
    EXPECT_EQ(bosses, (std::set<int32_t>{24, 35, 40, 43, 44}));
    EXPECT_TRUE(allies.contains(24) && allies.contains(33) && allies.contains(35));
    EXPECT_EQ(circles, 3);
    EXPECT_EQ(cutins, 5);
}

}  // namespace
}  // namespace KwM::Game
