#pragma once

#include <string_view>

namespace eng::core {

// Whether a window made on SDL's video driver `chosen` can be seen. With no display to reach, SDL
// falls back to drivers that draw into memory only; a game nobody sees is of no use, so those
// count only when `requested` (SDL_VIDEODRIVER: driver names separated by commas) names them.
bool VideoDriverShowsWindows(std::string_view chosen, std::string_view requested);

}  // namespace eng::core
