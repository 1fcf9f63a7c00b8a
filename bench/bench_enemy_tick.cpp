// One server tick of a late wave with the real enemy kinds: enemies of the kinds built so far (the
// fairies and the generic wave enemies, whose summons and break-ups come on top), 60 floor traps, 4 heroines and 300 shots of the players on a walled 64 x 64 field in
// the wave phase, against the 16,667 us budget of a tick. Kinds without a class of their own are
// the demo kinds. Enemies that fell or escaped and shots that expired are replaced between ticks,
// outside the timing, so that every timed tick carries the full load. The argument is the number
// of enemies (50, 300, 1,000), to see how the tick grows with them. Counters: mean, p99 and worst
// tick in microseconds (_us) and as shares of the budget (_pct; the target for the mean at 300
// enemies is at most 5), the same for the thread's CPU time (cpu_), per_enemy_us (the mean over the enemies; near constant when the tick grows linearly).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <random>

#include "DemoData.h"
#include "ServerTickTiming.h"
#include "model/command/ClientCommands.h"
#include "model/demo/DemoKinds.h"
#include "model/demo/StageScene.h"
#include "model/factory/Generator.h"
#include "model/testing/Placing.h"

namespace {

using namespace KwM;
using namespace KwM::Game;

constexpr int32_t kFieldTiles = 64;
constexpr float kFieldSize = kFieldTiles * 32.0f;
constexpr size_t kTraps = 60;
constexpr int32_t kHeroines = 4;
constexpr size_t kShots = 300;
constexpr std::array<uint8_t, 12> kEnemyKinds = {0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 14};
constexpr std::array<uint8_t, 3> kFloorKinds = {1, 2, 4};

class LateWave {
public:
    explicit LateWave(size_t enemies) : enemies_(enemies), stage_(Demo::MakeWalledField(kFieldTiles, kFieldTiles))
    {
        // Enough for every trap, and within what a state batch carries.
        for (auto& difficulty : stage_->difficulties) difficulty.money = 60000;
        scene_.emplace(*stage_, Setup());
        scene_->Tick();
        CommandList starting;
        for (int32_t player = 0; player < kHeroines; ++player) {
            auto command = Demo::MakeCommand<Command_C2S_Starting>();
            command->playerNumber = player;
            starting.emplace_back(std::move(command));
        }
        scene_->Tick(starting);
        PlaceFloors();
        Refill();
    }

    Demo::StageScene& Scene() { return *scene_; }

    size_t Count(ObjectType type) const { return scene_->Field().LiveCount(type); }

    void Refill()
    {
        SWorld& world = scene_->World();
        const Generator& generator = *world.GetGenerator();
        for (size_t n = Count(kObjectEnemy), tries = 0; n < enemies_ && tries < 4 * enemies_; ++tries) {
            const ReferencePtr<SEnemy> enemy = generator.serverEnemies.Create(kEnemyKinds[n % kEnemyKinds.size()]);
            if (!world.SpawnEnemyNear(enemy.get(), Anywhere(), Anywhere(), -1, 64.0f)) continue;
            enemy->routeIndex = 0;
            ++n;
        }
        for (size_t n = Count(kObjectBullet); n < kShots; ++n) {
            auto shot = MakeReference<Demo::DemoBullet>();
            Testing::Placing::At(*shot, Anywhere(), 16.0f, Anywhere());
            shot->velocityX = 4.0f * Unit() - 2.0f;
            shot->velocityZ = 4.0f * Unit() - 2.0f;
            world.AddObject(shot.get(), 0);
        }
        scene_->Field().life = stage_->GetCurrentDifficulty().maxLife;
    }

private:
    static Demo::SceneSetup Setup()
    {
        Demo::SceneSetup setup;
        setup.players = kHeroines;
        return setup;
    }

    // Floor traps of the built kinds (or their demo stand-ins) on free ground all over the field.
    void PlaceFloors()
    {
        SWorld& world = scene_->World();
        for (size_t placed = 0, tries = 0; placed < kTraps && tries < 100 * kTraps; ++tries) {
            const ReferencePtr<STrap> trap = world.GetGenerator()->serverTraps.Create(kFloorKinds[placed % kFloorKinds.size()]);
            const float x = std::floor(Anywhere() / 32.0f) * 32.0f + 16.0f;
            const float z = std::floor(Anywhere() / 32.0f) * 32.0f + 16.0f;
            if (trap && world.CanPlaceTrap(*trap, x, z) && world.PlaceTrap(trap.get(), x, z, 1.0f, 0.0f)) ++placed;
        }
    }

    // A coordinate inside the walls.
    float Anywhere() { return 48.0f + (kFieldSize - 96.0f) * Unit(); }
    float Unit() { return unit_(engine_); }

    size_t enemies_;
    ReferencePtr<Common::Stage> stage_;
    std::optional<Demo::StageScene> scene_;
    std::mt19937 engine_{7};
    std::uniform_real_distribution<float> unit_{0.0f, 1.0f};
};

void BM_EnemyTick(benchmark::State& state)
{
    // The kinds read their values from the demo data.
    if (!bench::HaveDemoData(state)) return;
    static const bool loaded = Demo::LoadDemoParameters(bench::DemoDataFolder().string());
    if (!loaded) {
        state.SkipWithError("the demo data's parameter files did not load");
        return;
    }
    const auto enemies = static_cast<size_t>(state.range(0));
    LateWave wave(enemies);
    const double mean = TimeServerTicks(state, [&] { wave.Scene().Tick(); }, [&] { wave.Refill(); });
    state.counters["per_enemy_us"] = mean / static_cast<double>(enemies);
    state.counters["enemies"] = static_cast<double>(wave.Count(kObjectEnemy));
    state.counters["traps"] = static_cast<double>(wave.Count(kObjectTrap));
    state.counters["shots"] = static_cast<double>(wave.Count(kObjectBullet));
    state.counters["heroines"] = static_cast<double>(wave.Count(kObjectHeroine));
}
BENCHMARK(BM_EnemyTick)->Arg(50)->Arg(300)->Arg(1000)->UseManualTime()->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
