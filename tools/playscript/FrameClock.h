#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>

#include "session/SessionClock.h"

namespace PlayScript {

// The sessions' clock of a run whose frames go as fast as they can: each frame moves it on by one
// step of the game, and the hosting server's thread, asleep on it until its next tick, ticks once
// a frame has moved it there. A frame waits for the tick it made due, so that the server keeps
// step with the frames however loaded the machine is. No thread sleeps on it longer than a tick of
// real time: the session's own waits (an offline game starting, a server stopping) move no frames
// and go as on the steady clock.
class FrameClock final : public KwM::Scenes::SessionClock {
public:
    static constexpr int64_t kFrameMicroseconds = 16666;

    int64_t NowMicroseconds() override;
    // Real time: only frames move this clock.
    void SleepMilliseconds(int64_t milliseconds) override;
    int64_t SleepUntil(int64_t deadline) override;

    // Moves the clock on by a frame and waits until the thread that this made due is asleep again.
    // There is one: the hosting server's.
    void AdvanceFrame();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int64_t now_ = kFrameMicroseconds;  // never 0, as the steady clock
    std::multiset<int64_t> deadlines_;  // of the threads asleep
    int64_t sleeps_ = 0;                // how often a thread has fallen asleep
};

}  // namespace PlayScript
