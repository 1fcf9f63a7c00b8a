#include "session/SessionClock.h"

#include "data/MicrosecondClock.h"

#include <time.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace KwM::Scenes {

int64_t SessionClock::SleepUntil(int64_t deadline)
{
    int64_t now = NowMicroseconds();
    if (now < deadline) SleepMilliseconds((deadline - now) / 1000);
    while ((now = NowMicroseconds()) < deadline) {
    }
    return now;
}

namespace {

class SteadySessionClock final : public SessionClock {
public:
    int64_t NowMicroseconds() override
    {
        return static_cast<int64_t>(::NowMicroseconds());
    }
    void SleepMilliseconds(int64_t milliseconds) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
    // The kernel wakes the thread at the deadline, taken over to its monotonic clock, which the
    // game's clock runs with; a signal that interrupts the sleep does not move the deadline.
    int64_t SleepUntil(int64_t deadline) override
    {
        const int64_t wait = deadline - NowMicroseconds();
        if (wait > 0) {
            timespec wake{};
            clock_gettime(CLOCK_MONOTONIC, &wake);
            const int64_t nanoseconds = wake.tv_nsec + wait % 1000000 * 1000;
            wake.tv_sec += static_cast<time_t>(wait / 1000000 + nanoseconds / 1000000000);
            wake.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
            }
        }
        return NowMicroseconds();
    }
};

}  // namespace

std::shared_ptr<SessionClock> SessionClock::Steady()
{
    static const auto clock = std::make_shared<SteadySessionClock>();
    return clock;
}

}  // namespace KwM::Scenes
