// The peer of the game's start-up: the least a program does to show a frame with SDL2 and an
// OpenGL 3.3 core context, as the game's window has (a 960 x 540 window, cleared and swapped).
#include "BareGl.h"

int main()
{
    SDL_Window* window = bare::OpenWindow();
    if (window == nullptr) {
        return 1;
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    return 0;
}
