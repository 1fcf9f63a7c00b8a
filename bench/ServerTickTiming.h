#pragma once

// The timing that the server-tick benchmarks share: each tick timed on its own, on the clock, in
// the thread's own CPU time (which other programs on a shared machine do not inflate) and in the
// CPU time of the whole process (the tick thread with the workers it hands path searches to), the
// refill that keeps the load full run between ticks outside the timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

// The 16,667 us of one tick at 60 Hz.
constexpr double kTickBudgetMicroseconds = 1e6 / 60.0;

inline double CpuMicroseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// Sets the counters <prefix>mean, p99 and worst, in microseconds (_us) and as shares of the tick's
// budget (_pct). Returns the mean.
inline double ReportTicks(benchmark::State& state, const std::string& prefix, std::vector<double> ticks)
{
    double sum = 0.0;
    for (const double tick : ticks) sum += tick;
    std::sort(ticks.begin(), ticks.end());
    const double figures[] = {sum / static_cast<double>(ticks.size()), ticks[ticks.size() * 99 / 100], ticks.back()};
    const char* names[] = {"mean", "p99", "worst"};
    for (int i = 0; i < 3; ++i) {
        state.counters[prefix + names[i] + "_us"] = figures[i];
        state.counters[prefix + names[i] + "_pct"] = 100.0 * figures[i] / kTickBudgetMicroseconds;
    }
    return figures[0];
}

// Runs the state's iterations, each one `tick()` timed and `refill()` untimed, and reports the
// ticks' figures on the clock, (prefixed cpu_) in the thread's CPU time and (prefixed process_) in
// the process's. Returns the mean on the clock in microseconds; 0 when no tick ran.
template <class Tick, class Refill>
double TimeServerTicks(benchmark::State& state, Tick tick, Refill refill)
{
    std::vector<double> ticks;
    std::vector<double> cpuTicks;
    std::vector<double> processTicks;
    for (auto _ : state) {
        const double processStart = CpuMicroseconds(CLOCK_PROCESS_CPUTIME_ID);
        const double cpuStart = CpuMicroseconds(CLOCK_THREAD_CPUTIME_ID);
        const auto start = std::chrono::steady_clock::now();
        tick();
        const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
        cpuTicks.push_back(CpuMicroseconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart);
        processTicks.push_back(CpuMicroseconds(CLOCK_PROCESS_CPUTIME_ID) - processStart);
        state.SetIterationTime(elapsed.count() / 1e6);
        ticks.push_back(elapsed.count());
        refill();
    }
    if (ticks.empty()) return 0.0;
    ReportTicks(state, "cpu_", cpuTicks);
    ReportTicks(state, "process_", processTicks);
    return ReportTicks(state, "", ticks);
}
