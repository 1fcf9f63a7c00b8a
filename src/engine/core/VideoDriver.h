#pragma once

#include <span>
#include <string>
#include <string_view>

namespace eng::core {

// Whether a window made on SDL's video driver `chosen` can be seen. With no display to reach, SDL
// falls back to drivers that draw into memory only; a game nobody sees is of no use, so those
// count only when `requested` (SDL_VIDEODRIVER: driver names separated by commas) names them.
bool VideoDriverShowsWindows(std::string_view chosen, std::string_view requested);

// What libwayland looks for a Wayland display with: XDG_RUNTIME_DIR, WAYLAND_DISPLAY and
// WAYLAND_SOCKET, empty when unset.
struct WaylandEnvironment {
    std::string_view runtimeDir;
    std::string_view display;
    std::string_view socket;

    static WaylandEnvironment OfThisProcess();
    // Without a socket handed over, a display named by a path of its own or a folder to find one
    // in, libwayland finds no display, and says so on standard error when asked for one.
    bool MayFindADisplay() const;
};

// The drivers, of those SDL `available` has, for SDL to try when no Wayland display can be found:
// all but "wayland", in their order, separated by commas, so that libwayland's complaint does not
// stand beside the message that tells what is missing. Empty when SDL may try them all, or when
// the player chose (`requested`).
std::string DriversToTry(std::span<const std::string> available, std::string_view requested,
                         const WaylandEnvironment& wayland);

}  // namespace eng::core
