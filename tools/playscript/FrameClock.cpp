#include "FrameClock.h"

#include <chrono>

namespace PlayScript {

namespace {

// A due thread is back asleep within a tick's work; this only keeps the main thread from waiting
// for ever on one that hangs.
constexpr std::chrono::seconds kTickPatience{10};

}  // namespace

int64_t FrameClock::NowMicroseconds()
{
    std::unique_lock lock(mutex_);
    if (!unseen_.empty() && std::this_thread::get_id() != main_) {
        const int64_t movesBefore = unseen_.front();
        unseen_.pop_front();
        ++held_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return moves_ > movesBefore || waking_; });
        --held_;
        changed_.notify_all();
    }
    return now_;
}

// Only the main thread waits here, for its sessions' servers.
void FrameClock::SleepMilliseconds(int64_t milliseconds)
{
    Advance(milliseconds * 1000);
}

int64_t FrameClock::SleepUntil(int64_t deadline)
{
    std::unique_lock lock(mutex_);
    const auto asleep = deadlines_.insert(deadline);
    changed_.notify_all();
    changed_.wait(lock, [&] { return now_ >= deadline || waking_; });
    deadlines_.erase(asleep);
    return now_;
}

void FrameClock::ThreadStarted()
{
    const std::lock_guard lock(mutex_);
    ++threads_;
    unseen_.push_back(moves_);
}

void FrameClock::ThreadEnded()
{
    const std::lock_guard lock(mutex_);
    --threads_;
    waking_ = false;
    changed_.notify_all();
}

void FrameClock::WakeSleepers()
{
    const std::lock_guard lock(mutex_);
    waking_ = true;
    changed_.notify_all();
}

void FrameClock::AdvanceFrame()
{
    Advance(kFrameMicroseconds);
}

// Settled: every thread started and not ended asleep until a time still to come.
void FrameClock::Advance(int64_t microseconds)
{
    std::unique_lock lock(mutex_);
    now_ += microseconds;
    ++moves_;
    changed_.notify_all();
    changed_.wait_for(lock, kTickPatience, [&] {
        const bool allAsleep = held_ == 0 && unseen_.empty() && static_cast<int32_t>(deadlines_.size()) == threads_;
        return allAsleep && (deadlines_.empty() || *deadlines_.begin() > now_);
    });
}

}  // namespace PlayScript
