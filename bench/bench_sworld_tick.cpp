// One server tick of a crowded wave: 300 walking enemies, 60 tower traps, 4 heroines and 300 bullets
// (the demo kinds) on a 64 x 64 field, against the 16,667 us budget of a tick. Enemies that fell or
// escaped and bullets that expired are replaced between ticks, outside the timing, so every timed
// tick carries the full load. Counters: mean_us and p99_us per tick, budget_pct (the mean as a
// share of the budget; the target is at most 5).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "ServerTickTiming.h"
#include "model/common/ClientCommands.h"
#include "model/demo/DemoKinds.h"
#include "model/demo/StageScene.h"

namespace {

using namespace KwM;
using namespace KwM::Game;

constexpr int32_t kGrid = 64;
constexpr size_t kEnemies = 300;
constexpr size_t kTraps = 60;
constexpr int32_t kHeroines = 4;
constexpr size_t kBullets = 300;

float Centre(int32_t tile)
{
    return tile * 32.0f + 16.0f;
}

// Walled round, with 60 single wall tiles scattered over the middle for the towers.
ReferencePtr<Common::Stage> MakeStage()
{
    auto stage = MakeReference<Common::Stage>();
    stage->gridWidth = stage->gridHeight = kGrid;
    stage->cells.resize(kGrid * kGrid);
    for (int32_t y = 0; y < kGrid; ++y) {
        for (int32_t x = 0; x < kGrid; ++x) {
            Common::StageCell& cell = stage->cells[static_cast<size_t>(y * kGrid + x)];
            cell.valueA = 1;
            const bool edge = x == 0 || y == 0 || x == kGrid - 1 || y == kGrid - 1;
            const bool post = x >= 20 && x < 50 && y >= 8 && y < 56 && x % 3 == 2 && y % 6 == 2;
            cell.type = edge || post ? Common::StageCell::kWall : Common::StageCell::kGround;
        }
    }
    for (int32_t i = 0; i < kHeroines; ++i) stage->startPoints.push_back({Centre(30 + i), Centre(30)});
    stage->entrances = {{32.0f, 64.0f, 128.0f, 1920.0f}};
    stage->goals = {{Centre(62), Centre(32)}};
    for (auto& difficulty : stage->difficulties) {
        difficulty.maxLife = 200;
        difficulty.money = 60000;
        difficulty.lanes.resize(1);
    }
    return stage;
}

struct CrowdedWave {
    CrowdedWave() : stage(MakeStage()), scene(*stage, Setup())
    {
        scene.Tick();
        for (int32_t player = 0; player < kHeroines; ++player) {
            auto starting = Demo::MakeCommand<Command_C2S_Starting>();
            starting->playerNumber = player;
            scene.Tick(CommandList{starting});
        }
        for (const auto& post : Posts()) {
            auto trap = MakeReference<Demo::DemoTrap>();
            scene.World().PlaceTrap(trap.get(), post.x, post.y, 1.0f, 0.0f);
        }
        Refill();
    }

    static Demo::SceneSetup Setup()
    {
        Demo::SceneSetup setup;
        setup.players = kHeroines;
        return setup;
    }

    std::vector<Common::StagePoint> Posts() const
    {
        std::vector<Common::StagePoint> posts;
        for (int32_t y = 0; y < kGrid; ++y) {
            for (int32_t x = 1; x < kGrid - 1; ++x) {
                if (stage->GetCell(x, y).type == Common::StageCell::kWall && y > 0 && y < kGrid - 1) {
                    posts.push_back({Centre(x), Centre(y)});
                }
            }
        }
        posts.resize(std::min(posts.size(), kTraps));
        return posts;
    }

    size_t Count(ObjectType type) const
    {
        size_t count = 0;
        for (const auto& object : scene.Field().Group(type)) count += object ? 1 : 0;
        return count;
    }

    void Refill()
    {
        SWorld& world = scene.World();
        for (size_t n = Count(kObjectEnemy); n < kEnemies; ++n) {
            auto enemy = MakeReference<Demo::DemoEnemy>();
            world.PlaceNear(enemy.get(), 48.0f + 96.0f * random(), 64.0f + 1920.0f * random(), 256.0f);
        }
        for (size_t n = Count(kObjectBullet); n < kBullets; ++n) {
            auto bullet = MakeReference<Demo::DemoBullet>();
            bullet->SetPosition(64.0f + 1900.0f * random(), 16.0f, 64.0f + 1900.0f * random());
            bullet->velocityX = 4.0f * random() - 2.0f;
            bullet->velocityZ = 4.0f * random() - 2.0f;
            world.AddObject(bullet.get(), 0);
        }
        scene.Field().life = 200;
    }

    float random() { return distribution(engine); }

    ReferencePtr<Common::Stage> stage;
    Demo::StageScene scene;
    std::mt19937 engine{1};
    std::uniform_real_distribution<float> distribution{0.0f, 1.0f};
};

void BM_ServerTick(benchmark::State& state)
{
    CrowdedWave wave;
    TimeServerTicks(state, [&] { wave.scene.Tick(); }, [&] { wave.Refill(); });
    state.counters["enemies"] = static_cast<double>(wave.Count(kObjectEnemy));
    state.counters["traps"] = static_cast<double>(wave.Count(kObjectTrap));
    state.counters["bullets"] = static_cast<double>(wave.Count(kObjectBullet));
    state.counters["heroines"] = static_cast<double>(wave.Count(kObjectHeroine));
}
BENCHMARK(BM_ServerTick)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
