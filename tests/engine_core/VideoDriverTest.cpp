#include <gtest/gtest.h>

#include "engine/core/impl/VideoDriver.h"

namespace eng::core {
namespace {

TEST(VideoDriverTest, DriversThatShowNothingCountOnlyWhenAskedFor)
{
    struct Case {
        const char* chosen;
        const char* requested;
        bool shows;
    };
    const Case cases[] = {
        {"x11", "", true},
        {"wayland", "x11", true},            // SDL took another driver than asked: still a display
        {"offscreen", "", false},            // the fallback without a display
        {"dummy", "", false},
        {"offscreen", "offscreen", true},    // tests and CI draw without a display on purpose
        {"offscreen", "x11,OFFSCREEN", true},
        {"offscreen", "offscreenx", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chosen << " / " << c.requested);
        EXPECT_EQ(VideoDriverShowsWindows(c.chosen, c.requested), c.shows);
    }
}

}  // namespace
}  // namespace eng::core
