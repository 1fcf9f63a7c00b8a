#include "engine/core/impl/X11WindowWatch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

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
