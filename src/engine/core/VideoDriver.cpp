/*
 * Judges SDL video drivers by name, before and after SDL picks one. One function tells whether the
 * chosen driver puts windows on a display, the other lists the drivers worth trying when the
 * environment gives no way to a Wayland display. Both compare names through SameName, so case does
 * not matter.
 */
#include "engine/core/VideoDriver.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace eng::core {

namespace {

constexpr std::string_view kHiddenDrivers[] = {"offscreen", "dummy", "evdev"};

// The four-iterator std::equal makes names of different length unequal. The casts are needed
// because tolower is undefined for negative chars.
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
    // With "x11,dummy" requested and "dummy" chosen, the first pass drops "x11," and the second
    // matches. Spaces are not trimmed, so " dummy" would not match.
    while (!requested.empty()) {
        const size_t comma = requested.find(',');
        if (SameName(requested.substr(0, comma), chosen)) {
            return true;
        }
        requested = comma == std::string_view::npos ? std::string_view{} : requested.substr(comma + 1);
    }
    return false;
}

WaylandEnvironment WaylandEnvironment::OfThisProcess()
{
    const auto read = [](const char* name) -> std::string_view {
        const char* value = std::getenv(name);
        // A string_view must not be built from a null pointer, so an unset variable becomes "".
        return value != nullptr ? value : "";
    };
    return {read("XDG_RUNTIME_DIR"), read("WAYLAND_DISPLAY"), read("WAYLAND_SOCKET")};
}

bool WaylandEnvironment::MayFindADisplay() const
{
    return !runtimeDir.empty() || !socket.empty() || display.starts_with('/');
}

std::string DriversToTry(std::span<const std::string> available, std::string_view requested,
                         const WaylandEnvironment& wayland)
{
    const auto isWayland = [](std::string_view name) { return SameName(name, "wayland"); };
    if (!requested.empty() || wayland.MayFindADisplay() ||
        std::none_of(available.begin(), available.end(), isWayland)) {
        return {};
    }
    std::string drivers;
    for (const auto& name : available) {
        if (!isWayland(name)) {
            drivers += (drivers.empty() ? "" : ",") + name;
        }
    }
    return drivers;
}

}  // namespace eng::core
