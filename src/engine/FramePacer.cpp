#include "engine/FramePacer.h"

#include <time.h>

#include <cerrno>

namespace eng {

namespace {

// Sleeps until `due` on the clock itself (CLOCK_MONOTONIC is steady_clock's), not for a span
// measured beforehand, which a preemption in between would lengthen.
void SleepUntil(FramePacer::Clock::time_point due)
{
    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(due.time_since_epoch()).count();
    const timespec until{static_cast<time_t>(since / 1'000'000'000), static_cast<long>(since % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

}  // namespace

void FramePacer::WaitForNextFrame()
{
    SleepUntil(Advance(Clock::now()));
}

FramePacer::Clock::time_point FramePacer::Advance(Clock::time_point now)
{
    due_ = due_ == Clock::time_point{} ? now + period_ : due_ + period_;
    if (now - due_ > kFramesCaughtUp * period_) {
        due_ = now;
    }
    return due_;
}

}  // namespace eng
