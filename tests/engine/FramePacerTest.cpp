#include "engine/FramePacer.h"

#include <gtest/gtest.h>

namespace eng::test {
namespace {

using Clock = FramePacer::Clock;
constexpr Clock::duration kPeriod = FramePacer::kFramePeriod;

// The schedule, not the machine's speed: each frame is handed a "now" and the pacer says when the
// next one is due.
TEST(FramePacerTest, FramesFallDueEverySixtiethOfASecondFromTheFirstWait)
{
    FramePacer pacer;
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(pacer.Advance(start), start + kPeriod);
    // A quick frame and a slow one still within its sixtieth: neither shifts the frames after it.
    EXPECT_EQ(pacer.Advance(start + kPeriod + kPeriod / 10), start + 2 * kPeriod);
    EXPECT_EQ(pacer.Advance(start + 2 * kPeriod + kPeriod * 9 / 10), start + 3 * kPeriod);
}

TEST(FramePacerTest, ALateFrameIsCaughtUpWithoutShiftingTheSchedule)
{
    FramePacer pacer;
    const Clock::time_point start = Clock::now();
    pacer.Advance(start);
    // Three frames' worth late: the frames owed are due at once, then the schedule goes on as before.
    const Clock::time_point late = start + 4 * kPeriod;
    EXPECT_EQ(pacer.Advance(late), start + 2 * kPeriod);
    EXPECT_EQ(pacer.Advance(late), start + 3 * kPeriod);
    EXPECT_EQ(pacer.Advance(late), start + 4 * kPeriod);
    EXPECT_EQ(pacer.Advance(late), start + 5 * kPeriod);
}

TEST(FramePacerTest, ALoopFarBehindStartsANewScheduleInsteadOfRushing)
{
    FramePacer pacer;
    const Clock::time_point start = Clock::now();
    pacer.Advance(start);
    const Clock::time_point afterALoad = start + (FramePacer::kFramesCaughtUp + 3) * kPeriod;
    EXPECT_EQ(pacer.Advance(afterALoad), afterALoad);
    EXPECT_EQ(pacer.Advance(afterALoad + kPeriod / 2), afterALoad + kPeriod);
}

}  // namespace
}  // namespace eng::test
