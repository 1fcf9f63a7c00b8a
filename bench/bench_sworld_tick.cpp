// One server tick of a crowded wave: 300 walking enemies, 60 tower traps, 4 heroines steered by
// their clients and 300 bullets (the demo kinds) on a 64 x 64 field, against the 16,667 us budget
// of a tick. A timed tick takes the clients' commands and, every sixth tick, encodes the state
// batch it collects. Fallen enemies come back between ticks, outside the timing, either all in one
// tick (together: a wave that spawns at once) or at most five a tick (over_a_second). Counters:
// mean_pct, p99_pct and worst_pct, the mean, 99th percentile and worst tick as shares of the
// budget (targets: at most 5, 25 and 50), and the same in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "model/demo/CrowdedWave.h"

namespace {

using KwM::Game::Demo::CrowdedWave;

constexpr double kBudgetMicroseconds = 1e6 / 60.0;

void BM_ServerTick(benchmark::State& state, CrowdedWave::Arrival arrival)
{
    CrowdedWave wave(arrival);
    std::vector<double> ticks;
    for (auto _ : state) {
        const KwM::Game::CommandList received = wave.ClientCommands();
        const auto start = std::chrono::steady_clock::now();
        wave.Tick(received);
        const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count() / 1e6);
        ticks.push_back(elapsed.count());
        wave.Refill();
    }
    if (ticks.empty()) return;
    double sum = 0.0;
    for (const double tick : ticks) sum += tick;
    std::sort(ticks.begin(), ticks.end());
    const double mean = sum / static_cast<double>(ticks.size());
    const double p99 = ticks[ticks.size() * 99 / 100];
    const double worst = ticks.back();
    state.counters["mean_us"] = mean;
    state.counters["p99_us"] = p99;
    state.counters["worst_us"] = worst;
    state.counters["mean_pct"] = 100.0 * mean / kBudgetMicroseconds;
    state.counters["p99_pct"] = 100.0 * p99 / kBudgetMicroseconds;
    state.counters["worst_pct"] = 100.0 * worst / kBudgetMicroseconds;
    state.counters["enemies"] = static_cast<double>(wave.Count(KwM::Game::kObjectEnemy));
}
BENCHMARK_CAPTURE(BM_ServerTick, together, CrowdedWave::Arrival::kTogether)
    ->UseManualTime()
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ServerTick, over_a_second, CrowdedWave::Arrival::kOverASecond)
    ->UseManualTime()
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
