#pragma once

#include <memory>

struct SDL_Window;

namespace eng::core {

// Notices an X11 window destroyed behind the program's back (by a desktop, `xdotool windowclose`).
// Xlib reports the failed requests on the lost window to its error handler, whose default ends the
// program at once; while a watch lives, those errors mark the window lost instead, and the program
// can close as it does when asked to. A lost X server ends the program at once with a message.
class X11WindowWatch {
public:
    // None unless the window lives on an X server.
    static std::unique_ptr<X11WindowWatch> Start(SDL_Window* window);
    // Takes in the errors still under way (the window is gone by now), then puts the handler back.
    ~X11WindowWatch();
    X11WindowWatch(const X11WindowWatch&) = delete;
    X11WindowWatch& operator=(const X11WindowWatch&) = delete;

    bool WindowLost() const;

private:
    explicit X11WindowWatch(void* display) : display_(display) {}

    void* display_;
};

}  // namespace eng::core
