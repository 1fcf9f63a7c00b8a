/*
 * Measures a run of main loop passes and prints the result when the last one is counted. Start
 * takes the processor and wall time baselines, Count stores each pass's time and counts down, and
 * the pass that reaches zero takes the second readings and prints the differences.
 */
#include "FrameMeter.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>

namespace PlayScript {

namespace {

double CpuSeconds(const rusage& usage)
{
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Takes the values by copy, so sorting leaves the caller's order alone. The rank is rounded down:
// with 100 values, 0.99 gives index 98 (from 98.01) and 1.0 gives index 99, the largest.
double Quantile(std::vector<double> values, double q)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(q * static_cast<double>(values.size() - 1))];
}

// A "Vm...:" line of /proc/self/status in MB.
double StatusMb(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == field) {
            double kb = 0;
            status >> kb;
            // The kernel gives these fields in kB, so 204800 becomes 200 MB.
            return kb / 1024.0;
        }
    }
    return 0;
}

}  // namespace

void FrameMeter::Start(std::string name, int64_t frames, bool quads)
{
    name_ = std::move(name);
    left_ = frames;
    quads_ = quads;
    frames_.clear();
    // The baselines are read last, so that the setup above is not measured.
    getrusage(RUSAGE_SELF, &usageAtStart_);
    wallAtStart_ = std::chrono::steady_clock::now();
}

void FrameMeter::Count(double seconds, const eng::core::Recorder& recorder)
{
    // Passes before a Start or after the last measured one are ignored.
    if (left_ <= 0) {
        return;
    }
    frames_.push_back(seconds * 1e3);
    if (--left_ > 0) {
        return;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallAtStart_).count();
    // The processor share adds up all threads, so it can pass 100: 3 s of processor time over 2 s
    // of wall time prints 150.
    std::printf("measure %s frames=%zu cpu_pct=%.1f frame_ms=%.2f p99_ms=%.2f max_ms=%.2f rss_mb=%.1f peak_mb=%.1f\n",
                name_.c_str(), frames_.size(), 100 * (CpuSeconds(usage) - CpuSeconds(usageAtStart_)) / wall,
                Quantile(frames_, 0.5), Quantile(frames_, 0.99), Quantile(frames_, 1.0), ResidentMb(), PeakResidentMb());
    if (quads_) {
        PrintQuads(recorder.GetDraws());
    }
    std::fflush(stdout);
}

void FrameMeter::PrintQuads(const std::vector<eng::core::DrawRecord>& draws)
{
    using Kind = eng::core::DrawRecord::Kind;
    std::map<std::string, int> textures;
    for (const auto& draw : draws) {
        if (draw.kind == Kind::Text || draw.kind == Kind::Triangle) {
            continue;
        }
        const std::string& path = draw.kind == Kind::Material && !draw.materialTextures.empty()
                                      ? draw.materialTextures.front().second
                                      : draw.texture;
        // A path seen before keeps its number; a new one gets the count of paths so far, starting
        // at 0.
        const int texture = textures.emplace(path, static_cast<int>(textures.size())).first->second;
        std::printf("quad %d %d", static_cast<int>(draw.blend), texture);
        for (const auto& corner : draw.positions) {
            std::printf(" %.1f %.1f", corner.X, corner.Y);
        }
        std::printf("\n");
    }
}

double FrameMeter::ResidentMb()
{
    return StatusMb("VmRSS:");
}

double FrameMeter::PeakResidentMb()
{
    return StatusMb("VmHWM:");
}

}  // namespace PlayScript
