// The library's only exported symbols: the two factories the engine front loads.
#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/impl/CoreImpl.h"

namespace {

// SDL and the font renderer are shut down when the library is unloaded, which happens only once
// every core object (and so every font and window) is gone.
struct LibraryLifetime {
    ~LibraryLifetime()
    {
        if (TTF_WasInit() != 0) {
            TTF_Quit();
        }
        SDL_Quit();
    }
} g_lifetime;

}  // namespace

extern "C" __attribute__((visibility("default"))) eng::core::Core* Engine_CreateCore()
{
    return new eng::core::CoreImpl();
}

extern "C" __attribute__((visibility("default"))) int32_t Engine_GetGlobalReferenceCount()
{
    return eng::core::LiveObjectCount().load();
}
