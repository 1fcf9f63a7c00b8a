// Preloaded into a program started by bench_startup: ends it as soon as its first frame is shown,
// that is when SDL_GL_SwapWindow first returns.
#include <dlfcn.h>
#include <unistd.h>

struct SDL_Window;

extern "C" __attribute__((visibility("default"))) void SDL_GL_SwapWindow(SDL_Window* window)
{
    using Swap = void (*)(SDL_Window*);
    const auto swap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (swap != nullptr) {
        swap(window);
    }
    _exit(swap != nullptr ? 0 : 3);
}
