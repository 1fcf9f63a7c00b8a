#pragma once

#include <atomic>
#include <cstdint>

namespace Cloud::Platform {

// The client library's clock: milliseconds of a monotonic clock, cut to 32 bits, so it wraps
// after 49.7 days and every difference of two readings is taken in 32-bit arithmetic. Whatever
// measures time-outs, resends or pings takes a clock, so tests can drive time by hand.
class TickClock {
public:
    virtual ~TickClock() = default;
    virtual uint32_t now() const = 0;

    // The process's real clock.
    static const TickClock& system();
};

// A clock that moves only when told; readable from any thread.
class ManualTickClock : public TickClock {
public:
    explicit ManualTickClock(uint32_t start = 0) : now_(start) {}
    uint32_t now() const override { return now_.load(); }
    void set(uint32_t milliseconds) { now_.store(milliseconds); }
    void advance(uint32_t milliseconds) { now_.fetch_add(milliseconds); }

private:
    std::atomic<uint32_t> now_;
};

}  // namespace Cloud::Platform
