#include "FrameClock.h"

#include <chrono>
#include <iterator>
#include <thread>

namespace PlayScript {

namespace {

constexpr std::chrono::microseconds kRealTick{FrameClock::kFrameMicroseconds};
// A due thread is back asleep within a tick's work; this only keeps a frame from waiting for ever
// on one that ended instead.
constexpr std::chrono::seconds kTickPatience{10};

}  // namespace

int64_t FrameClock::NowMicroseconds()
{
    const std::lock_guard lock(mutex_);
    return now_;
}

void FrameClock::SleepMilliseconds(int64_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int64_t FrameClock::SleepUntil(int64_t deadline)
{
    std::unique_lock lock(mutex_);
    ++sleeps_;
    changed_.notify_all();
    const auto asleep = deadlines_.insert(deadline);
    changed_.wait_for(lock, kRealTick, [&] { return now_ >= deadline; });
    deadlines_.erase(asleep);
    return now_;
}

void FrameClock::AdvanceFrame()
{
    std::unique_lock lock(mutex_);
    now_ += kFrameMicroseconds;
    const auto due = std::distance(deadlines_.begin(), deadlines_.upper_bound(now_));
    const int64_t asleepAgain = sleeps_ + due;
    changed_.notify_all();
    changed_.wait_for(lock, kTickPatience, [&] { return sleeps_ >= asleepAgain; });
}

}  // namespace PlayScript
