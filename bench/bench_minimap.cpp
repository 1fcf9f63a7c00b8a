// The minimap's step on a 64 x 64 stage with 4 heroines and 200 enemies: the markers are rebuilt
// every step and the 128 x 128 picture repainted every sixth. One iteration is one repaint cycle
// of six steps. Counter memcpy_ratio compares a cycle with copying the 64 KB picture once (the
// least a repaint can cost); frame_share is a step's part of one 60 Hz frame.
#include <benchmark/benchmark.h>

#include <random>

#include "ClientBenchObjects.h"
#include "MedianTiming.h"
#include "MemcpyBaseline.h"
#include "model/client/Enemy.h"
#include "model/client/Minimap.h"
#include "model/client/World.h"
#include "model/common/Stage.h"
#include "model/common/StageUserParameter.h"

namespace {

using namespace KwM;
using namespace KwM::Game;

void BM_MinimapCycle(benchmark::State& state)
{
    auto stage = MakeReference<Common::Stage>();
    stage->gridWidth = stage->gridHeight = 64;
    stage->cells.assign(64 * 64, Common::StageCell{});
    auto parameter = MakeReference<Common::StageUserParameter>();
    parameter->setups.resize(4);
    auto world = MakeReference<World>();
    world->Initialize(stage.get(), parameter.get(), 128, 128, 0);
    std::mt19937 random(1);
    std::uniform_real_distribution<float> where(0.0f, 64 * 32.0f);
    const auto place = [&](auto object, int32_t id) {
        object->SetPosition(where(random), 0.0f, where(random));
        object->objectId = id;
        world->AddObject(object.get(), 0);
    };
    for (int32_t i = 0; i < 4; ++i) place(MakeReference<BenchHeroine>(), i);
    for (int32_t i = 0; i < 200; ++i) place(MakeReference<BenchEnemy>(), 100 + i);

    Minimap& minimap = *world->minimap;
    const auto repaintCycle = [&] {
        for (int32_t step = 0; step < Minimap::kRepaintSteps; ++step) minimap.UpdateMarkers();
        benchmark::DoNotOptimize(minimap.GetPicture().data());
    };
    for (auto _ : state) repaintCycle();
    const bench::PairedSeconds seconds = bench::MedianSecondsPerRun(repaintCycle, MemcpyRun(minimap.GetPicture().size()));
    const double cycle = seconds.first;
    state.counters["memcpy_ratio"] = 1.0 / seconds.ratio;
    state.counters["frame_share"] = cycle / Minimap::kRepaintSteps / (1.0 / 60.0);
    world->Shutdown();
}
BENCHMARK(BM_MinimapCycle)->Unit(benchmark::kMicrosecond);

}  // namespace
