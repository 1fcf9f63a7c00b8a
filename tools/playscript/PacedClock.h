#pragma once

#include <cstdint>
#include <memory>

#include "session/SessionClock.h"

namespace PlayScript {

// The sessions' clock of a paced run played faster than life: it reads the steady clock's time
// since it was made times the pace, so a host's server ticks `pace` times 60 a second while the
// frames, paced to match, show `pace` times 60. Every side of a game (host, guests) must run at the
// same pace, or one side's seconds are another's quarter seconds. The network's own timers (a
// link's keep-alive, a connect given up) keep the real time.
class PacedClock final : public KwM::Scenes::SessionClock {
public:
    explicit PacedClock(int32_t pace);

    int64_t NowMicroseconds() override;
    void SleepMilliseconds(int64_t milliseconds) override;
    int64_t SleepUntil(int64_t deadline) override;

private:
    const std::shared_ptr<KwM::Scenes::SessionClock> real_ = Steady();
    const int32_t pace_;
    const int64_t start_;  // the real clock's reading as this was made, which this reads too
};

}  // namespace PlayScript
