#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "session/SessionClock.h"

// The server's clock in a fixed-step run. Its time moves only when the main thread lets the server
// take one tick, and the main thread goes on only once that tick has run; so the server thread and
// the client session take turns in the same order on every run.
class LockstepClock final : public KwM::Scenes::SessionClock {
public:
    int64_t NowMicroseconds() override;
    // The server waits here for its next tick.
    void SleepMilliseconds(int64_t milliseconds) override;

    // Waits until the server has run every tick it was allowed and waits for the next.
    void WaitIdle();
    // Lets the server run one tick and waits until it has.
    void Step();
    // From now on the server's waits end at once, so that its thread can be stopped.
    void Release();

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int64_t now_ = 1'000'000;
    int64_t waits_ = 0;  // waits the server began
    int64_t steps_ = 0;  // ticks it was allowed
    bool released_ = false;
};
