#include <gtest/gtest.h>

#include "data/MicrosecondClock.h"

namespace {

TEST(MicrosecondClockTest, ConvertsWholeSecondsAndTheRemainderApart)
{
    struct Case {
        uint64_t counter, frequency, expected;
    };
    const Case cases[] = {
        {3000000007, 3000000, 1000000002},  // 1000 s plus 2 µs, the rest of a microsecond dropped
        {0, 1000000000, 0},
        {999, 1000000000, 0},
        {1500, 1000000000, 1},
        // Nanoseconds after about 584 years of uptime: counter x 1 000 000 would overflow.
        {18446744073709551615u, 1000000000, 18446744073709551u},
        {12345, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CounterToMicroseconds(c.counter, c.frequency), c.expected) << c.counter << " / " << c.frequency;
    }
}

TEST(MicrosecondClockTest, NeverRunsBackwards)
{
    uint64_t previous = NowMicroseconds();
    EXPECT_GT(previous, 0u);
    for (int i = 0; i < 1000; ++i) {
        const uint64_t now = NowMicroseconds();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

}  // namespace
