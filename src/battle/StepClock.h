#pragma once

#include <cstdint>
#include <functional>

namespace Kw::Game {

// Turns the wall-clock time between frames into fixed game steps of 1/60 s: every frame runs at
// least one step and as many more as have piled up, and fast frames never bank more than one step
// of credit. A frame after a long gap (the window dragged, the machine asleep) runs at most
// kMaxSteps steps; the time beyond them is dropped rather than caught up later.
class StepClock {
public:
    static constexpr double kStepMilliseconds = 1000.0 / 60.0;
    static constexpr int32_t kMaxSteps = 60;

    // Microseconds of a monotonic clock.
    using Clock = std::function<uint64_t()>;

    // The process's microsecond clock.
    StepClock();
    explicit StepClock(Clock clock) : clock_(std::move(clock)) {}

    // Reads the clock and returns the steps of this frame (1 to kMaxSteps). The first call only
    // starts the clock and runs one step.
    int32_t StepsOfFrame();

    // Milliseconds of credit (positive) or debt (negative), always above -kStepMilliseconds.
    double GetAccumulator() const { return accumulator_; }

private:
    Clock clock_;
    double accumulator_ = 0.0;
    uint64_t lastReading_ = 0;
    bool started_ = false;
};

}  // namespace Kw::Game
