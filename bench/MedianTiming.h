#pragma once

// Ratios between a pass and its baseline, measured so that neither side is flattered: a sample
// times a batch of runs with one clock reading either side (so the clock never weighs on a short
// run), the samples of the two sides alternate in pairs (so a busy machine weighs on both alike),
// and the ratio is the median of the pairs' ratios.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace bench {

// Seconds that `batch` runs of `run` take, for one sample.
template <class Run>
double SampleSeconds(Run& run, size_t batch)
{
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < batch; ++i) run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs per sample so that a sample lasts about `sampleSeconds`.
template <class Run>
size_t BatchFor(Run& run, double sampleSeconds = 2e-4)
{
    run();  // warm caches first
    const double once = std::max(SampleSeconds(run, 1), 1e-9);
    return std::max<size_t>(1, static_cast<size_t>(sampleSeconds / once));
}

inline double Median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

struct PairedSeconds {
    double first;   // seconds per run, the median of the samples
    double second;
    double ratio;   // the median of second / first over the pairs of samples
};

// Seconds per run of two passes, sampled alternately.
template <class First, class Second>
PairedSeconds MedianSecondsPerRun(First first, Second second, int samples = 51)
{
    const size_t firstBatch = BatchFor(first);
    const size_t secondBatch = BatchFor(second);
    std::vector<double> a, b, ratios;
    for (int i = 0; i < samples; ++i) {
        a.push_back(SampleSeconds(first, firstBatch) / static_cast<double>(firstBatch));
        b.push_back(SampleSeconds(second, secondBatch) / static_cast<double>(secondBatch));
        ratios.push_back(b.back() / a.back());
    }
    return {Median(a), Median(b), Median(ratios)};
}

}  // namespace bench
