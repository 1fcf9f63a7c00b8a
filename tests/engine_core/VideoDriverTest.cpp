/*
 * Checks two decisions about SDL video drivers by passing names and environment values as
 * arguments, so no window or display is needed. One tells whether the driver SDL chose counts as
 * showing windows, the other which drivers to try.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/VideoDriver.h"

namespace eng::core {
namespace {

TEST(VideoDriverTest, DriversThatShowNothingCountOnlyWhenAskedFor)
{
    struct Case {
        const char* chosen;
        const char* requested;
        bool shows;
    };
    // A request is a comma-separated list compared by whole names without regard to case:
    // OFFSCREEN matches, offscreenx does not.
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

TEST(VideoDriverTest, WaylandIsLeftOutOnlyWhereNoDisplayOfItsCanBeFound)
{
    const std::vector<std::string> drivers{"x11", "wayland", "KMSDRM", "offscreen", "dummy"};
    struct Case {
        const char* name;
        std::vector<std::string> available;
        const char* requested;
        WaylandEnvironment wayland;
        const char* toTry;
    };
    // Wayland is dropped, with the other drivers kept in order, only in the first two rows. A bare
    // display name is relative to a folder, so wayland-0 alone leads nowhere, while an absolute
    // path or an inherited socket needs no folder. A driver the player asked for is left alone.
    const Case cases[] = {
        {"nothing to find one with", drivers, "", {}, "x11,KMSDRM,offscreen,dummy"},
        {"a display name without a folder", drivers, "", {"", "wayland-0", ""}, "x11,KMSDRM,offscreen,dummy"},
        {"a folder to look in", drivers, "", {"/run/user/1000", "", ""}, ""},
        {"a display by its path", drivers, "", {"", "/run/user/1000/wayland-0", ""}, ""},
        {"a socket handed over", drivers, "", {"", "", "3"}, ""},
        {"the player's choice", drivers, "offscreen", {}, ""},
        {"an SDL without Wayland", {"x11", "offscreen"}, "", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DriversToTry(c.available, c.requested, c.wayland), c.toTry);
    }
}

}  // namespace
}  // namespace eng::core
