/*
 * Makes two threads take turns with two counters under one lock: a sleep adds to waits_, Step adds
 * to steps_, and the server stays asleep while waits_ is the larger.
 */
#include "LockstepClock.h"

#include "session/SceneGameServer.h"

int64_t LockstepClock::NowMicroseconds()
{
    std::lock_guard guard(lock_);
    return now_;
}

void LockstepClock::SleepMilliseconds(int64_t milliseconds)
{
    std::unique_lock guard(lock_);
    if (!released_) {
        ++waits_;
        changed_.notify_all();
        changed_.wait(guard, [this] { return steps_ >= waits_ || released_; });
    }
    // Released: the time the server waits for passes at once.
    if (released_) now_ += (milliseconds + 1) * 1000;
}

void LockstepClock::WaitIdle()
{
    std::unique_lock guard(lock_);
    changed_.wait(guard, [this] { return waits_ > steps_ || released_; });
}

void LockstepClock::Step()
{
    {
        std::lock_guard guard(lock_);
        ++steps_;
        // Time moves under the same lock as the count, so the woken server already reads its new
        // tick's time.
        now_ += KwM::Scenes::SceneGameServer::kTickMicroseconds;
    }
    changed_.notify_all();
    WaitIdle();
}

void LockstepClock::Release()
{
    {
        std::lock_guard guard(lock_);
        released_ = true;
    }
    changed_.notify_all();
}
