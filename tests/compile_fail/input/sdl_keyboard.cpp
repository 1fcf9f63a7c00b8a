// deps: services kw_sdl_closed
// expect: SDL is the engine's alone
// A screen that reads SDL's keyboard state itself, beside the engine and the door.
#ifdef KW_PLANT
#include <SDL2/SDL.h>
#endif

#include "engine/Layer2D.h"

class Screen : public eng::Layer2D {
protected:
    void UpdateAfterObjects() override
    {
#ifdef KW_PLANT
        if (SDL_GetKeyboardState(nullptr)[SDL_SCANCODE_RETURN] != 0) {
            Dispose();
        }
#endif
    }
};
