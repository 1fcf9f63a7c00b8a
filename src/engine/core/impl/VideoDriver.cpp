/*
 * Decides whether a window would be visible by looking the driver up among those that show none,
 * then among the names asked for.
 */
#include "engine/core/impl/VideoDriver.h"

#include <algorithm>
#include <cctype>

namespace eng::core {

namespace {

constexpr std::string_view kHiddenDrivers[] = {"offscreen", "dummy", "evdev"};

bool SameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

bool VideoDriverShowsWindows(std::string_view chosen, std::string_view requested)
{
    const bool hidden = std::any_of(std::begin(kHiddenDrivers), std::end(kHiddenDrivers),
                                    [&](std::string_view name) { return SameName(chosen, name); });
    if (!hidden) {
        return true;
    }
    while (!requested.empty()) {
        const size_t comma = requested.find(',');
        // Names match whole, ignoring case but not spaces. Without a comma, npos takes the rest:
        // for "x11,dummy" with `dummy` chosen, the second pass matches.
        if (SameName(requested.substr(0, comma), chosen)) {
            return true;
        }
        requested = comma == std::string_view::npos ? std::string_view{} : requested.substr(comma + 1);
    }
    return false;
}

}  // namespace eng::core
