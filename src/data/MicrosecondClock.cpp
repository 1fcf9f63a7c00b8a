/*
 * Scales the steady clock's ticks to microseconds, taking the clock's own tick rate as the
 * frequency.
 */
#include "data/MicrosecondClock.h"

#include <chrono>

uint64_t CounterToMicroseconds(uint64_t counter, uint64_t frequency)
{
    if (frequency == 0) {
        return 0;
    }
    const uint64_t seconds = counter / frequency;
    // At 10 000 000 ticks a second, 25 000 007 ticks leave 5 000 007 here, which gives 2 500 000
    // in all.
    const uint64_t remainder = counter - seconds * frequency;
    return seconds * 1000000 + remainder * 1000000 / frequency;
}

uint64_t NowMicroseconds()
{
    using Clock = std::chrono::steady_clock;
    static_assert(Clock::period::num == 1, "the steady clock counts whole fractions of a second");
    const auto ticks = Clock::now().time_since_epoch().count();
    return CounterToMicroseconds(static_cast<uint64_t>(ticks), Clock::period::den);
}
