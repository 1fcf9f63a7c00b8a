// deps: services kw_sdl_closed
// expect: SDL is the engine's alone
// A screen that takes the window's events from SDL's queue itself (the engine's own pump would
// miss them), or looks at them.
#ifdef KW_PLANT
#include <SDL2/SDL_events.h>
#endif

#include "engine/Layer2D.h"

class Screen : public eng::Layer2D {
protected:
    void UpdateAfterObjects() override
    {
#ifdef KW_PLANT
        SDL_Event event;
        if (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYUP) > 0) {
            Dispose();
        }
#endif
    }
};
