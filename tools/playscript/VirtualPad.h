#pragma once

#include <cstdint>
#include <memory>

typedef struct _SDL_Joystick SDL_Joystick;

namespace PlayScript {

// An SDL virtual game controller. The engine core finds it as it finds a real one (SDL's game
// controller events and state), so a script can drive the whole gamepad path. Needs SDL's game
// controller subsystem, which only a core with a window starts.
class VirtualPad {
public:
    // Lets the pad's presses through to a window without the input focus. Called before the
    // engine starts: SDL's hints have no lock, and its audio thread reads them as it starts.
    static void AllowBackgroundEvents();
    // Null, after a message, when SDL cannot attach or open the device.
    static std::unique_ptr<VirtualPad> Attach();
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // By the engine's numbering of pad buttons and axes; numbers without an SDL counterpart are
    // ignored (false). The trigger buttons (12, 13) move their trigger all the way.
    bool SetButton(int32_t button, bool down);
    bool SetAxis(int32_t axis, float value);

private:
    VirtualPad(int deviceIndex, SDL_Joystick* joystick) : deviceIndex_(deviceIndex), joystick_(joystick) {}

    int deviceIndex_;
    SDL_Joystick* joystick_;
};

}  // namespace PlayScript
