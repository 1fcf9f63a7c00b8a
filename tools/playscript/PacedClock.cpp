#include "PacedClock.h"

namespace PlayScript {

PacedClock::PacedClock(int32_t pace) : pace_(pace), start_(real_->NowMicroseconds()) {}

int64_t PacedClock::NowMicroseconds()
{
    return start_ + (real_->NowMicroseconds() - start_) * pace_;
}

void PacedClock::SleepMilliseconds(int64_t milliseconds)
{
    real_->SleepMilliseconds(milliseconds / pace_);
}

int64_t PacedClock::SleepUntil(int64_t deadline)
{
    // The real deadline rounds up, so that the reading after the sleep is never short of it.
    real_->SleepUntil(start_ + (deadline - start_ + pace_ - 1) / pace_);
    return NowMicroseconds();
}

}  // namespace PlayScript
