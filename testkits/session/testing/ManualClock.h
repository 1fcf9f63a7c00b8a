#pragma once

#include <cstdint>

#include "session/SessionClock.h"

namespace KwM::Scenes::Testing {

// Time that moves only when it is read or slept on, so that a server's paced ticks run at once.
class ManualClock : public SessionClock {
public:
    int64_t NowMicroseconds() override { return now += kReadStep; }
    void SleepMilliseconds(int64_t milliseconds) override { now += milliseconds * 1000; }

    static constexpr int64_t kReadStep = 100;
    int64_t now = 1'000'000;
};

}  // namespace KwM::Scenes::Testing
