#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Recorder.h"

namespace PlayScript {

// What a run of frames costs the machine: the processor time of every thread of the process (the
// graphics driver's too) as a share of one core over the run's wall time, the frames' own times
// (from the start of one pass of the main loop to the end of its drawing, the pacing's sleep left
// out), and the resident memory at its end. Printed on standard output as one line of
// "name=value" words, which benchmarks read; with `quads`, the last frame's quads follow, one a
// line, for a bare program to draw the same ("quad BLEND TEXTURE X0 Y0 ... X3 Y3", textures
// numbered by path in the order first drawn; texts left out).
class FrameMeter {
public:
    void Start(std::string name, int64_t frames, bool quads);
    bool Measuring() const { return left_ > 0; }
    // After each pass of the main loop that took `seconds`; prints the line after the last one.
    void Count(double seconds, const eng::core::Recorder& recorder);

    // Resident memory now and at its peak so far, in MB (0 where /proc cannot tell).
    static double ResidentMb();
    static double PeakResidentMb();

private:
    static void PrintQuads(const std::vector<eng::core::DrawRecord>& draws);

    std::string name_;
    int64_t left_ = 0;
    bool quads_ = false;
    std::vector<double> frames_;
    rusage usageAtStart_{};
    std::chrono::steady_clock::time_point wallAtStart_;
};

}  // namespace PlayScript
