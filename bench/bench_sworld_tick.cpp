// One server tick of a crowded wave: 300 walking enemies, 60 tower traps, 4 heroines steered by
// their clients and 300 bullets (the demo kinds) on a 64 x 64 field, against the 16,667 us budget
// of a tick. A timed tick takes the clients' commands and, every sixth tick, encodes the state
// batch it collects. Fallen enemies come back between ticks, outside the timing, either all in one
// tick (together: a wave that spawns at once) or at most five a tick (over_a_second). Counters:
// mean_pct, p99_pct and worst_pct, the mean, 99th percentile and worst tick as shares of the
// budget (targets: at most 5, 25 and 50), and the same in microseconds; cpu_mean_pct, cpu_p99_pct
// and cpu_worst_pct count the thread's own CPU time only, which time taken by other programs on a
// shared machine does not inflate.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "model/demo/CrowdedWave.h"

namespace {

using KwM::Game::Demo::CrowdedWave;

constexpr double kBudgetMicroseconds = 1e6 / 60.0;

double ThreadCpuMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Mean, 99th percentile and worst of the ticks, in microseconds and as shares of the budget.
void Report(benchmark::State& state, const std::string& prefix, std::vector<double> ticks)
{
    double sum = 0.0;
    for (const double tick : ticks) sum += tick;
    std::sort(ticks.begin(), ticks.end());
    const double figures[] = {sum / static_cast<double>(ticks.size()), ticks[ticks.size() * 99 / 100], ticks.back()};
    const char* names[] = {"mean", "p99", "worst"};
    for (int i = 0; i < 3; ++i) {
        state.counters[prefix + names[i] + "_us"] = figures[i];
        state.counters[prefix + names[i] + "_pct"] = 100.0 * figures[i] / kBudgetMicroseconds;
    }
}

void BM_ServerTick(benchmark::State& state, CrowdedWave::Arrival arrival)
{
    CrowdedWave wave(arrival);
    std::vector<double> ticks;
    std::vector<double> cpuTicks;
    for (auto _ : state) {
        const KwM::Game::CommandList received = wave.ClientCommands();
        const double cpuStart = ThreadCpuMicroseconds();
        const auto start = std::chrono::steady_clock::now();
        wave.Tick(received);
        const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
        cpuTicks.push_back(ThreadCpuMicroseconds() - cpuStart);
        state.SetIterationTime(elapsed.count() / 1e6);
        ticks.push_back(elapsed.count());
        wave.Refill();
    }
    if (ticks.empty()) return;
    Report(state, "", ticks);
    Report(state, "cpu_", cpuTicks);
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
