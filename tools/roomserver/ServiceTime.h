#pragma once

#include <cstdint>

#include "cloud/platform/TickClock.h"

namespace RoomServer {

// The milliseconds since the service began, in 64 bits: the tick clock's readings with its wraps
// counted, so that this time never wraps within the service's life, as the tick clock does every
// 49.7 days, and tells nothing of how long the machine has been up. Each reading adds the ticks
// since the one before, so it is read at least once a wrap: the service reads it at every step.
class ServiceTime {
public:
    explicit ServiceTime(const Cloud::Platform::TickClock& clock) : clock_(clock), lastTick_(clock.now()) {}
    ServiceTime(const ServiceTime&) = delete;
    ServiceTime& operator=(const ServiceTime&) = delete;

    uint64_t now() const
    {
        const uint32_t tick = clock_.now();
        elapsed_ += static_cast<uint32_t>(tick - lastTick_);
        lastTick_ = tick;
        return elapsed_;
    }

private:
    const Cloud::Platform::TickClock& clock_;
    mutable uint32_t lastTick_;
    mutable uint64_t elapsed_ = 0;
};

}  // namespace RoomServer
