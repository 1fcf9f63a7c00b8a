#pragma once

// The timing that the server-tick benchmarks share: each tick timed on its own, the refill that
// keeps the load full run between ticks outside the timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

// The 16,667 us of one tick at 60 Hz.
constexpr double kTickBudgetMicroseconds = 1e6 / 60.0;

// Runs the state's iterations, each one `tick()` timed and `refill()` untimed, and sets the counters
// mean_us and p99_us per tick and budget_pct (the mean as a share of the tick's budget). Returns the
// mean in microseconds; 0 when no tick ran.
template <class Tick, class Refill>
double TimeServerTicks(benchmark::State& state, Tick tick, Refill refill)
{
    std::vector<double> ticks;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        tick();
        const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count() / 1e6);
        ticks.push_back(elapsed.count());
        refill();
    }
    if (ticks.empty()) return 0.0;
    double sum = 0.0;
    for (const double one : ticks) sum += one;
    std::sort(ticks.begin(), ticks.end());
    const double mean = sum / static_cast<double>(ticks.size());
    state.counters["mean_us"] = mean;
    state.counters["p99_us"] = ticks[ticks.size() * 99 / 100];
    state.counters["budget_pct"] = 100.0 * mean / kTickBudgetMicroseconds;
    return mean;
}
