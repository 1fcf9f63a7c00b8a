#pragma once

#include <cstdint>
#include <memory>

namespace KwM::Scenes {

// The time source of the server's tick pacing, replaceable so that tests can run ticks without
// waiting. Readings are microseconds of a monotonic clock.
class SessionClock {
public:
    virtual ~SessionClock() = default;
    virtual int64_t NowMicroseconds() = 0;
    // Also where a session waits for its server on the main thread (an offline game starting), so
    // that a clock that moves only when told to lets the server tick meanwhile.
    virtual void SleepMilliseconds(int64_t milliseconds) = 0;
    // Waits until the clock reads at least the deadline and returns the reading then. This one
    // sleeps the whole milliseconds and polls the rest; a clock that can sleep to a deadline does
    // so instead, without polling.
    virtual int64_t SleepUntil(int64_t deadline);

    // A clock that moves only when told to (a scripted run's frames) must know the threads that
    // sleep on it, so that it moves on once each has done what came due: a server is told of its
    // thread as it starts it and when the thread ends, and a stopping server wakes its thread.
    // Nothing for a real clock.
    virtual void ThreadStarted() {}
    virtual void ThreadEnded() {}
    virtual void WakeSleepers() {}

    // The game's microsecond clock, which never reads 0 or goes back, so pacing always ends.
    static std::shared_ptr<SessionClock> Steady();
};

}  // namespace KwM::Scenes
