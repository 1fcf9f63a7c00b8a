#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "session/SessionClock.h"

namespace PlayScript {

// The sessions' clock of a run whose frames go as fast as they can. It moves only when the main
// thread, on which it is made, moves it: by a step of the game each frame, and by as much as a session waits for its
// server (an offline game starting). Each move wakes the server threads that it made due and waits
// until they are asleep again, so that the servers tick the same ticks between the same frames on
// every run, however loaded the machine is. A server thread just started holds its first tick until
// the clock next moves, and a stopping server's thread is woken at once.
class FrameClock final : public KwM::Scenes::SessionClock {
public:
    static constexpr int64_t kFrameMicroseconds = 16666;

    int64_t NowMicroseconds() override;
    void SleepMilliseconds(int64_t milliseconds) override;
    int64_t SleepUntil(int64_t deadline) override;
    void ThreadStarted() override;
    void ThreadEnded() override;
    void WakeSleepers() override;

    // Moves the clock on by a frame.
    void AdvanceFrame();

private:
    void Advance(int64_t microseconds);

    std::mutex mutex_;
    std::condition_variable changed_;
    const std::thread::id main_ = std::this_thread::get_id();
    int64_t now_ = kFrameMicroseconds;  // never 0, as the steady clock
    int64_t moves_ = 0;
    std::multiset<int64_t> deadlines_;  // of the threads asleep
    int32_t threads_ = 0;               // started and not ended
    // For each thread started and not yet come to read the clock, the moves made before it started.
    std::deque<int64_t> unseen_;
    int32_t held_ = 0;     // holding their first tick until the clock moves
    bool waking_ = false;  // a server is stopping: no thread sleeps until its thread has ended
};

}  // namespace PlayScript
