// The client world's per-frame step: 300 mirrors (4 heroines, 200 enemies easing towards server
// states, 96 traps running their cycles) and 150 simulated client bullets querying the collision
// world every step. Counter frame_share is the step's part of one 60 Hz frame (target: below 0.03,
// that is under 0.5 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "ClientBenchObjects.h"
#include "model/client/ClientBullet.h"
#include "model/client/Enemy.h"
#include "model/client/Trap.h"
#include "model/client/World.h"
#include "model/stage/Stage.h"
#include "model/stage/StageUserParameter.h"
#include "model/testing/Placing.h"

namespace {

using namespace KwM;
using namespace KwM::Game;

class BenchTrap : public Trap {
public:
    uint8_t GetTrapKind() const override { return 1; }
};

class BenchBullet : public ClientBullet {
public:
    uint8_t GetBulletKind() const override { return 1; }
};

constexpr float kSide = 64 * 32.0f;

struct BusyWorld {
    BusyWorld()
    {
        stage->gridWidth = stage->gridHeight = 64;
        stage->cells.assign(64 * 64, Common::StageCell{});
        parameter->setups.resize(4);
        // Another peer's bullets: hits are shown, not reported, so the outgoing list stays empty.
        world->Initialize(stage.get(), parameter.get(), 128, 128, 0);
        std::mt19937 random(1);
        std::uniform_real_distribution<float> where(48.0f, kSide - 48.0f);
        int32_t id = 0;
        const auto place = [&](auto object) {
            Testing::Placing::At(*object, where(random), 0.0f, where(random));
            if constexpr (requires { object->objectId; }) object->objectId = id++;
            world->AddObject(object.get(), 0);
            return object;
        };
        for (int i = 0; i < 4; ++i) place(MakeReference<BenchHeroine>());
        for (int i = 0; i < 200; ++i) enemies.push_back(place(MakeReference<BenchEnemy>()).get());
        for (int i = 0; i < 96; ++i) {
            auto trap = place(MakeReference<BenchTrap>());
            trap->coolTime = 60;
            trap->executingDelay = 10;
        }
        for (int i = 0; i < 150; ++i) {
            auto bullet = place(MakeReference<BenchBullet>());
            bullet->ownerPlayerNumber = 1;
            bullet->velocityX = (i % 2 == 0) ? 0.5f : -0.5f;
            bullet->circleRadius = 12.0f;
            bullet->maximumHits = 1 << 20;
            bullet->finishAtMaximum = false;
            bullet->attack = 10.0f;
        }
    }
    ~BusyWorld() { world->Shutdown(); }

    // A server state for every enemy, as one arrives every sixth step.
    void ReportStates(std::mt19937& random)
    {
        std::uniform_real_distribution<float> step(-6.0f, 6.0f);
        for (Enemy* enemy : enemies)
            Testing::Placing::Toward(*enemy, enemy->x + step(random), 0.0f, enemy->z + step(random), 1.0f, 0.0f);
    }

    ReferencePtr<Common::Stage> stage = MakeReference<Common::Stage>();
    ReferencePtr<Common::StageUserParameter> parameter = MakeReference<Common::StageUserParameter>();
    ReferencePtr<World> world = MakeReference<World>();
    std::vector<Enemy*> enemies;
};

void BM_ClientStep(benchmark::State& state)
{
    BusyWorld busy;
    std::mt19937 random(2);
    int64_t steps = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        if (steps % 6 == 0) busy.ReportStates(random);
        const auto start = std::chrono::steady_clock::now();
        busy.world->Step();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++steps;
    }
    state.counters["frame_share"] = seconds / static_cast<double>(steps) / (1.0 / 60.0);
}
BENCHMARK(BM_ClientStep)->Unit(benchmark::kMicrosecond);

}  // namespace
