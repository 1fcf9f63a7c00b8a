#include "VirtualPad.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/core/Input.h"

namespace PlayScript {

namespace {

using eng::core::PadButton;

// The engine's pad numbers and the controller buttons they stand for.
constexpr std::pair<PadButton, SDL_GameControllerButton> kButtons[] = {
    {PadButton::DpadUp, SDL_CONTROLLER_BUTTON_DPAD_UP},       {PadButton::DpadDown, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
    {PadButton::DpadLeft, SDL_CONTROLLER_BUTTON_DPAD_LEFT},   {PadButton::DpadRight, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
    {PadButton::North, SDL_CONTROLLER_BUTTON_Y},               {PadButton::East, SDL_CONTROLLER_BUTTON_B},
    {PadButton::West, SDL_CONTROLLER_BUTTON_X},                {PadButton::South, SDL_CONTROLLER_BUTTON_A},
    {PadButton::LeftShoulder, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {PadButton::RightShoulder, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {PadButton::LeftStick, SDL_CONTROLLER_BUTTON_LEFTSTICK},  {PadButton::RightStick, SDL_CONTROLLER_BUTTON_RIGHTSTICK},
    {PadButton::Back, SDL_CONTROLLER_BUTTON_BACK},            {PadButton::Start, SDL_CONTROLLER_BUTTON_START},
    {PadButton::Guide, SDL_CONTROLLER_BUTTON_GUIDE},
};

// The engine's axes 0-5 are the controller's axes in the same order.
constexpr int kAxes = SDL_CONTROLLER_AXIS_MAX;

}  // namespace

void VirtualPad::AllowBackgroundEvents()
{
    // A scripted run's window never has the input focus (SDL's offscreen driver, or Xvfb without a
    // window manager), and SDL drops the gamepad presses of a program without focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
}

std::unique_ptr<VirtualPad> VirtualPad::Attach()
{
    SDL_VirtualJoystickDesc description;
    SDL_zero(description);
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = kAxes;
    description.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    description.axis_mask = (1u << kAxes) - 1;
    description.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    description.name = "playscript virtual pad";
    const int index = SDL_JoystickAttachVirtualEx(&description);
    if (index < 0) {
        std::fprintf(stderr, "playscript: cannot attach a virtual game controller: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (joystick == nullptr) {
        std::fprintf(stderr, "playscript: cannot open the virtual game controller: %s\n", SDL_GetError());
        SDL_JoystickDetachVirtual(index);
        return nullptr;
    }
    return std::unique_ptr<VirtualPad>(new VirtualPad(index, joystick));
}

VirtualPad::~VirtualPad()
{
    SDL_JoystickClose(joystick_);
    SDL_JoystickDetachVirtual(deviceIndex_);
}

bool VirtualPad::SetButton(int32_t button, bool down)
{
    // The triggers are axes to SDL, at rest at the axis's least value (0 is half pressed); the
    // engine counts one as pushed past a third of its travel.
    if (button == static_cast<int32_t>(PadButton::LeftTrigger) || button == static_cast<int32_t>(PadButton::RightTrigger)) {
        const auto axis = button == static_cast<int32_t>(PadButton::LeftTrigger) ? SDL_CONTROLLER_AXIS_TRIGGERLEFT
                                                                                 : SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
        return SDL_JoystickSetVirtualAxis(joystick_, axis, down ? SDL_JOYSTICK_AXIS_MAX : SDL_JOYSTICK_AXIS_MIN) == 0;
    }
    const auto found = std::find_if(std::begin(kButtons), std::end(kButtons),
                                    [button](const auto& entry) { return static_cast<int32_t>(entry.first) == button; });
    return found != std::end(kButtons) &&
           SDL_JoystickSetVirtualButton(joystick_, found->second, down ? SDL_PRESSED : SDL_RELEASED) == 0;
}

bool VirtualPad::SetAxis(int32_t axis, float value)
{
    const auto raw = static_cast<Sint16>(std::clamp(value, -1.0f, 1.0f) * SDL_JOYSTICK_AXIS_MAX);
    return axis >= 0 && axis < kAxes && SDL_JoystickSetVirtualAxis(joystick_, axis, raw) == 0;
}

}  // namespace PlayScript
