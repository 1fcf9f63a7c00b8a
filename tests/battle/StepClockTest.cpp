#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "battle/StepClock.h"

namespace Kw::Game::test {
namespace {

// A clock that reads the given microseconds, one a frame; the first starts the clock.
struct ClockRun {
    std::vector<uint64_t> readings;
    std::vector<int32_t> steps;
    double accumulator;
};

TEST(StepClockTest, FramesRunTheStepsTheirTimeAsksAndBankAtMostOneStepOfCredit)
{
    constexpr uint64_t kHour = 3'600'000'000ull;
    const ClockRun runs[] = {
        // 40 ms: two steps and about 6.67 ms of credit.
        {{0, 40'000}, {1, 2}, 6.6667},
        // 1 ms frames: one step each; the debt of -31.33 ms is raised to -14.67.
        {{0, 1'000}, {1, 1}, -15.6667},
        {{0, 1'000, 2'000}, {1, 1, 1}, -14.6667},
        // Frames of exactly one step leave nothing.
        {{0, 16'667, 33'333, 50'000}, {1, 1, 1, 1}, 0.0},
        // An hour's gap runs 60 steps, and the rest of it is not caught up later.
        {{0, kHour, kHour + 16'667}, {1, 60, 1}, 0.0},
        // A clock that goes back counts as no time.
        {{50'000, 10'000}, {1, 1}, 0.0},
    };
    for (const ClockRun& run : runs) {
        size_t next = 0;
        StepClock clock([&] { return run.readings[next++]; });
        std::vector<int32_t> steps;
        for (size_t frame = 0; frame < run.readings.size(); ++frame) {
            steps.push_back(clock.StepsOfFrame());
        }
        EXPECT_EQ(steps, run.steps) << "readings up to " << run.readings.back();
        EXPECT_NEAR(clock.GetAccumulator(), run.accumulator, 0.02) << "readings up to " << run.readings.back();
        EXPECT_GT(clock.GetAccumulator(), -StepClock::kStepMilliseconds);
    }
}

}  // namespace
}  // namespace Kw::Game::test
