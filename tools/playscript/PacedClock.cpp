#include "PacedClock.h"

namespace PlayScript {

namespace {

KwM::Scenes::SessionClock& RealClock()
{
    static const auto clock = KwM::Scenes::SessionClock::Steady();
    return *clock;
}

}  // namespace

PacedClock::PacedClock(int32_t pace) : pace_(pace), start_(RealClock().NowMicroseconds()) {}

int64_t PacedClock::NowMicroseconds()
{
    return start_ + (RealClock().NowMicroseconds() - start_) * pace_;
}

void PacedClock::SleepMilliseconds(int64_t milliseconds)
{
    RealClock().SleepMilliseconds(milliseconds / pace_);
}

int64_t PacedClock::SleepUntil(int64_t deadline)
{
    // The real deadline rounds up, so that the reading after the sleep is never short of it.
    const int64_t realDeadline = start_ + (deadline - start_ + pace_ - 1) / pace_;
    RealClock().SleepUntil(realDeadline);
    return NowMicroseconds();
}

}  // namespace PlayScript
