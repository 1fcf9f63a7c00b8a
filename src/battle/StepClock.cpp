/*
 * Converts the time between calls into a number of fixed steps, carrying the remainder in
 * accumulator_ from frame to frame.
 */
#include "battle/StepClock.h"

#include <cmath>

#include "data/MicrosecondClock.h"

namespace Kw::Game {

StepClock::StepClock() : clock_(NowMicroseconds) {}

int32_t StepClock::StepsOfFrame()
{
    const uint64_t now = clock_();
    if (!started_) {
        lastReading_ = now;
        started_ = true;
    }
    // A clock that went back counts as no time.
    const double elapsed = now > lastReading_ ? static_cast<double>(now - lastReading_) / 1000.0 : 0.0;
    lastReading_ = now;
    // One step is paid in advance, as every frame runs one. After 40 ms from zero, 23.3 ms remain,
    // which buys a second step and leaves 6.7 ms.
    accumulator_ += elapsed - kStepMilliseconds;
    int32_t steps = 1;
    while (accumulator_ >= kStepMilliseconds && steps < kMaxSteps) {
        accumulator_ -= kStepMilliseconds;
        ++steps;
    }
    // Reached only at the step limit; whole steps are dropped and the fraction is kept.
    if (accumulator_ >= kStepMilliseconds) {
        accumulator_ = std::fmod(accumulator_, kStepMilliseconds);
    }
    // Three frames of 10 ms bring the debt to -20 ms, which is raised to -3.3 ms; the first call's
    // full step of debt returns to 0.
    while (accumulator_ <= -kStepMilliseconds) {
        accumulator_ += kStepMilliseconds;
    }
    return steps;
}

}  // namespace Kw::Game
