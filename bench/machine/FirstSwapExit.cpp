// Preloaded into a program started by bench_player_machine: ends it as soon as it has shown a frame, that
// is when SDL_GL_SwapWindow returns for the first time, or for the n-th time when KW_EXIT_AT_SWAP
// says n.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

struct SDL_Window;

extern "C" __attribute__((visibility("default"))) void SDL_GL_SwapWindow(SDL_Window* window)
{
    using Swap = void (*)(SDL_Window*);
    static const auto swap = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    static const char* const last = std::getenv("KW_EXIT_AT_SWAP");
    static int swaps = 0;
    if (swap == nullptr) {
        _exit(3);
    }
    swap(window);
    if (++swaps >= (last != nullptr ? std::atoi(last) : 1)) {
        _exit(0);
    }
}
