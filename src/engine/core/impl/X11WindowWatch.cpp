#include "engine/core/impl/X11WindowWatch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <atomic>

namespace eng::core {

namespace {

// Xlib's error handler is one for the whole process, so the watch is too.
std::atomic<Window> g_window{0};
std::atomic<bool> g_lost{false};
XErrorHandler g_previous = nullptr;

int OnXError(Display* display, XErrorEvent* error)
{
    if (g_lost || error->resourceid == g_window) {
        g_lost = true;
        return 0;
    }
    return g_previous != nullptr ? g_previous(display, error) : 0;
}

// The X server itself is gone (the session ended, the server died). Xlib's default ends the program
// through exit(), whose clean-up shuts SDL down over the dead connection and spins there for ever;
// nothing can be shown or asked of the server any more, so the program ends at once.
int OnXIOError(Display*)
{
    static constexpr char kMessage[] = "engine: the connection to the X server was lost; the game ends\n";
    [[maybe_unused]] const auto written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    _exit(1);
}

}  // namespace

std::unique_ptr<X11WindowWatch> X11WindowWatch::Start(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    g_window = info.info.x11.window;
    g_lost = false;
    g_previous = XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXIOError);
    return std::unique_ptr<X11WindowWatch>(new X11WindowWatch(info.info.x11.display));
}

X11WindowWatch::~X11WindowWatch()
{
    XSync(static_cast<Display*>(display_), False);
    XSetErrorHandler(g_previous);
    g_previous = nullptr;
    g_window = 0;
}

bool X11WindowWatch::WindowLost() const
{
    return g_lost;
}

}  // namespace eng::core
