#pragma once

// The baseline that byte-format benchmarks compare themselves with: the seconds memcpy takes for
// the same bytes on this machine now, the best of many runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

inline double BestMemcpySeconds(size_t bytes, int runs)
{
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}
