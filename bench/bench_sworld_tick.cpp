// One server tick of a crowded wave: 300 walking enemies, 60 tower traps, 4 heroines steered by
// their clients and 300 bullets (the demo kinds) on a 64 x 64 field, against the 16,667 us budget
// of a tick. A timed tick takes the clients' commands and, every sixth tick, encodes the state
// batch it collects. Fallen enemies come back between ticks, outside the timing, either all in one
// tick (together: a wave that spawns at once) or at most five a tick (over_a_second). Counters:
// mean_pct, p99_pct and worst_pct, the mean, 99th percentile and worst tick as shares of the
// budget (targets: at most 5, 25 and 50), and the same in microseconds; cpu_mean_pct, cpu_p99_pct
// and cpu_worst_pct count the thread's own CPU time only, which time taken by other programs on a
// shared machine does not inflate; process_mean_pct, process_p99_pct and process_worst_pct count
// the CPU time of the whole process, the path search workers with the tick thread (target: the
// worst within one tick's budget). In the together row the worst tick is the one after all 300
// enemies have been placed at once, whose first route plans it makes; BM_WaveAtOnce times only
// such ticks, each of a fresh wave, with the placing of the 300 inside the tick.
#include <benchmark/benchmark.h>

#include <memory>

#include "DemoData.h"
#include "ServerTickTiming.h"
#include "model/demo/CrowdedWave.h"

namespace {

using KwM::Game::Demo::CrowdedWave;

void BM_ServerTick(benchmark::State& state, CrowdedWave::Arrival arrival)
{
    // The kinds read their values from the demo data, as the game's do from its packages.
    if (!bench::HaveDemoData(state)) return;
    if (!KwM::Game::Demo::LoadDemoParameters(bench::DemoDataFolder().string())) {
        state.SkipWithError("the demo data's parameter files did not load");
        return;
    }
    CrowdedWave wave(arrival);
    // The clients' commands are made before the tick that takes them, outside its timing.
    KwM::Game::CommandList received = wave.ClientCommands();
    TimeServerTicks(state, [&] { wave.Tick(received); }, [&] {
        wave.Refill();
        received = wave.ClientCommands();
    });
    state.counters["enemies"] = static_cast<double>(wave.Count(KwM::Game::kObjectEnemy));
}

// Only the tick that puts all 300 enemies down at once, as a wave's spawn does, each kept apart
// from those put down before it, and in which every one plans its first route: a fresh wave for
// every timed tick (made outside the timing), so that the figures are of many such ticks rather
// than the one a long wave has.
void BM_WaveAtOnce(benchmark::State& state)
{
    if (!bench::HaveDemoData(state)) return;
    if (!KwM::Game::Demo::LoadDemoParameters(bench::DemoDataFolder().string())) {
        state.SkipWithError("the demo data's parameter files did not load");
        return;
    }
    const auto emptyWave = [] { return std::make_unique<CrowdedWave>(CrowdedWave::Arrival::kTogether, false); };
    auto wave = emptyWave();
    KwM::Game::CommandList received = wave->ClientCommands();
    const auto tick = [&] {
        wave->Refill();
        wave->Tick(received);
    };
    TimeServerTicks(state, tick, [&] {
        wave = emptyWave();
        received = wave->ClientCommands();
    });
}
BENCHMARK(BM_WaveAtOnce)->UseManualTime()->Iterations(40)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ServerTick, together, CrowdedWave::Arrival::kTogether)
    ->UseManualTime()
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ServerTick, over_a_second, CrowdedWave::Arrival::kOverASecond)
    ->UseManualTime()
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
