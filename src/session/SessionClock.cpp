#include "session/SessionClock.h"

#include <chrono>
#include <thread>

namespace KwM::Scenes {

namespace {

class SteadySessionClock final : public SessionClock {
public:
    int64_t NowMicroseconds() override
    {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    }
    void SleepMilliseconds(int64_t milliseconds) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
};

}  // namespace

std::shared_ptr<SessionClock> SessionClock::Steady()
{
    static const auto clock = std::make_shared<SteadySessionClock>();
    return clock;
}

}  // namespace KwM::Scenes
