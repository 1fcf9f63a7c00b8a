#include "session/SessionClock.h"

#include "data/MicrosecondClock.h"

#include <chrono>
#include <thread>

namespace KwM::Scenes {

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
};

}  // namespace

std::shared_ptr<SessionClock> SessionClock::Steady()
{
    static const auto clock = std::make_shared<SteadySessionClock>();
    return clock;
}

}  // namespace KwM::Scenes
