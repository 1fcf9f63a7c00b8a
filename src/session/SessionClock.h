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
    virtual void SleepMilliseconds(int64_t milliseconds) = 0;
    // Waits until the clock reads at least the deadline and returns the reading then. This one
    // sleeps the whole milliseconds and polls the rest; a clock that can sleep to a deadline does
    // so instead, without polling.
    virtual int64_t SleepUntil(int64_t deadline);

    // The game's microsecond clock, which never reads 0 or goes back, so pacing always ends.
    static std::shared_ptr<SessionClock> Steady();
};

}  // namespace KwM::Scenes
