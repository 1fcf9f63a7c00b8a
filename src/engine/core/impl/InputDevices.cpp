/*
 * Turns SDL events, polled gamepad state and injected input into button states and axis values.
 * HandleEvent and the Inject methods set flags for what is down now; Step then reads the gamepad,
 * joins real and injected flags and advances the state machines that the getters report. Events
 * must therefore be handled before the Step that is to show them. The pointer position and
 * injected axes skip the machines and change as soon as they are set.
 */
#include "engine/core/impl/InputDevices.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

namespace eng::core {

namespace {

// Scancodes (the key's place, whatever the layout) to the engine's key numbers.
constexpr std::pair<SDL_Scancode, Keys> kKeyTable[] = {
    {SDL_SCANCODE_SPACE, Keys::Space}, {SDL_SCANCODE_APOSTROPHE, Keys::Apostrophe}, {SDL_SCANCODE_COMMA, Keys::Comma},
    {SDL_SCANCODE_MINUS, Keys::Minus}, {SDL_SCANCODE_PERIOD, Keys::Period}, {SDL_SCANCODE_SLASH, Keys::Slash},
    {SDL_SCANCODE_0, Keys::Num0}, {SDL_SCANCODE_1, Keys::Num1}, {SDL_SCANCODE_2, Keys::Num2},
    {SDL_SCANCODE_3, Keys::Num3}, {SDL_SCANCODE_4, Keys::Num4}, {SDL_SCANCODE_5, Keys::Num5},
    {SDL_SCANCODE_6, Keys::Num6}, {SDL_SCANCODE_7, Keys::Num7}, {SDL_SCANCODE_8, Keys::Num8},
    {SDL_SCANCODE_9, Keys::Num9}, {SDL_SCANCODE_SEMICOLON, Keys::Semicolon}, {SDL_SCANCODE_EQUALS, Keys::Equal},
    {SDL_SCANCODE_LEFTBRACKET, Keys::LeftBracket}, {SDL_SCANCODE_BACKSLASH, Keys::Backslash},
    {SDL_SCANCODE_RIGHTBRACKET, Keys::RightBracket}, {SDL_SCANCODE_GRAVE, Keys::GraveAccent},
    {SDL_SCANCODE_NONUSBACKSLASH, Keys::World1}, {SDL_SCANCODE_INTERNATIONAL3, Keys::World2},
    {SDL_SCANCODE_ESCAPE, Keys::Escape}, {SDL_SCANCODE_RETURN, Keys::Enter}, {SDL_SCANCODE_TAB, Keys::Tab},
    {SDL_SCANCODE_BACKSPACE, Keys::Backspace}, {SDL_SCANCODE_INSERT, Keys::Insert}, {SDL_SCANCODE_DELETE, Keys::Delete},
    {SDL_SCANCODE_RIGHT, Keys::Right}, {SDL_SCANCODE_LEFT, Keys::Left}, {SDL_SCANCODE_DOWN, Keys::Down},
    {SDL_SCANCODE_UP, Keys::Up}, {SDL_SCANCODE_PAGEUP, Keys::PageUp}, {SDL_SCANCODE_PAGEDOWN, Keys::PageDown},
    {SDL_SCANCODE_HOME, Keys::Home}, {SDL_SCANCODE_END, Keys::End}, {SDL_SCANCODE_CAPSLOCK, Keys::CapsLock},
    {SDL_SCANCODE_SCROLLLOCK, Keys::ScrollLock}, {SDL_SCANCODE_NUMLOCKCLEAR, Keys::NumLock},
    {SDL_SCANCODE_PRINTSCREEN, Keys::PrintScreen}, {SDL_SCANCODE_PAUSE, Keys::Pause},
    {SDL_SCANCODE_KP_PERIOD, Keys::KeypadDecimal}, {SDL_SCANCODE_KP_DIVIDE, Keys::KeypadDivide},
    {SDL_SCANCODE_KP_MULTIPLY, Keys::KeypadMultiply}, {SDL_SCANCODE_KP_MINUS, Keys::KeypadSubtract},
    {SDL_SCANCODE_KP_PLUS, Keys::KeypadAdd}, {SDL_SCANCODE_KP_ENTER, Keys::KeypadEnter},
    {SDL_SCANCODE_KP_EQUALS, Keys::KeypadEqual}, {SDL_SCANCODE_LSHIFT, Keys::LeftShift},
    {SDL_SCANCODE_LCTRL, Keys::LeftControl}, {SDL_SCANCODE_LALT, Keys::LeftAlt}, {SDL_SCANCODE_LGUI, Keys::LeftWin},
    {SDL_SCANCODE_RSHIFT, Keys::RightShift}, {SDL_SCANCODE_RCTRL, Keys::RightControl},
    {SDL_SCANCODE_RALT, Keys::RightAlt}, {SDL_SCANCODE_RGUI, Keys::RightWin}, {SDL_SCANCODE_MENU, Keys::Menu},
};

// Letters, function keys and keypad digits are runs in both enumerations, so an offset is enough:
// SDL_SCANCODE_C gives Keys::A + 2. This needs the runs in Keys to stay consecutive. Other codes
// go through the table, and what is in neither gives Keys::Unknown.
Keys KeyOf(SDL_Scancode code)
{
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        return static_cast<Keys>(static_cast<int>(Keys::A) + (code - SDL_SCANCODE_A));
    }
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
        return static_cast<Keys>(static_cast<int>(Keys::F1) + (code - SDL_SCANCODE_F1));
    }
    if (code >= SDL_SCANCODE_F13 && code <= SDL_SCANCODE_F24) {
        return static_cast<Keys>(static_cast<int>(Keys::F1) + 12 + (code - SDL_SCANCODE_F13));
    }
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) {
        return static_cast<Keys>(static_cast<int>(Keys::Keypad1) + (code - SDL_SCANCODE_KP_1));
    }
    // SDL puts keypad 0 after 9, so it cannot join the run above.
    if (code == SDL_SCANCODE_KP_0) {
        return Keys::Keypad0;
    }
    for (const auto& [scancode, key] : kKeyTable) {
        if (scancode == code) {
            return key;
        }
    }
    return Keys::Unknown;
}

// The triggers are absent because SDL reports them as axes; ReadGamepad derives their buttons.
constexpr std::pair<SDL_GameControllerButton, PadButton> kPadTable[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp}, {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::North}, {SDL_CONTROLLER_BUTTON_B, PadButton::East},
    {SDL_CONTROLLER_BUTTON_X, PadButton::West}, {SDL_CONTROLLER_BUTTON_A, PadButton::South},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadButton::LeftStick}, {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadButton::RightStick},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back}, {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
    {SDL_CONTROLLER_BUTTON_GUIDE, PadButton::Guide},
};

// Entry i fills axes_[i], so the order must match PadAxis, by which the triggers are looked up.
constexpr SDL_GameControllerAxis kAxisTable[] = {
    SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY, SDL_CONTROLLER_AXIS_RIGHTX,
    SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
};

// A trigger counts as a pressed button from about a third of its travel.
constexpr float kTriggerThreshold = 0.33f;

// Guards array access by numbers from callers: the Inject methods ignore an index outside 0 to N -
// 1, the getters answer with a neutral value.
template <size_t N>
bool InRange(int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < N;
}

}  // namespace

void InputDevices::SetMappings(Mapping windowToPicture, Mapping pictureToWindow, std::function<void(Vector2DF)> warp)
{
    windowToPicture_ = std::move(windowToPicture);
    pictureToWindow_ = std::move(pictureToWindow);
    warp_ = std::move(warp);
}

void InputDevices::HandleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        const auto key = static_cast<size_t>(KeyOf(event.key.keysym.scancode));
        keyDown_[key] = event.type == SDL_KEYDOWN;
        if (keyDown_[key]) {
            // Step is given only whether the key is down at that moment, and a key pressed and
            // released between two steps is up again by then, so the press is also told to the
            // machine here.
            keys_[key].Press();
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // Own numbering, 0 left, 1 right, 2 middle, as the getters index mouse_; SDL counts the
        // middle button before the right. Other buttons give -1 and are ignored.
        const int button = event.button.button == SDL_BUTTON_LEFT    ? 0
                           : event.button.button == SDL_BUTTON_RIGHT ? 1
                           : event.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        if (button >= 0) {
            mouseDown_[button] = event.type == SDL_MOUSEBUTTONDOWN;
            if (mouseDown_[button]) {
                mouse_[button].Press();
            }
        }
        break;
    }
    case SDL_MOUSEMOTION:
        if (windowToPicture_) {
            position_ = windowToPicture_({static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
        }
        break;
    case SDL_CONTROLLERDEVICEADDED:
        // The first pad is kept and later ones are ignored while it is open. `which` is a device
        // index in this event but an instance id in the removal event, so the removal case
        // compares instance ids.
        if (gamepad_ == nullptr) {
            gamepad_ = SDL_GameControllerOpen(event.cdevice.which);
        }
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (gamepad_ != nullptr &&
            SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gamepad_)) == event.cdevice.which) {
            CloseGamepad();
        }
        break;
    default:
        break;
    }
}

void InputDevices::CloseGamepad()
{
    if (gamepad_ != nullptr) {
        SDL_GameControllerClose(gamepad_);
        gamepad_ = nullptr;
    }
    // Cleared so that nothing stays held from the lost pad, even when an injected one keeps
    // IsPresent() true.
    padDown_.fill(false);
    axes_.fill(0);
}

void InputDevices::ReadGamepad()
{
    if (gamepad_ == nullptr) {
        return;
    }
    for (const auto& [sdlButton, button] : kPadTable) {
        padDown_[static_cast<size_t>(button)] = SDL_GameControllerGetButton(gamepad_, sdlButton) != 0;
    }
    for (size_t i = 0; i < kAxes; ++i) {
        // SDL's axes run from -32768 to 32767, so the lowest value would give slightly less than
        // -1 without the clamp.
        axes_[i] = std::clamp(SDL_GameControllerGetAxis(gamepad_, kAxisTable[i]) / 32767.0f, -1.0f, 1.0f);
    }
    // Must follow the axis loop, whose fresh values it tests. A raw value of 10814 passes the
    // threshold, 10813 does not.
    padDown_[static_cast<size_t>(PadButton::LeftTrigger)] = axes_[static_cast<size_t>(PadAxis::LeftTrigger)] > kTriggerThreshold;
    padDown_[static_cast<size_t>(PadButton::RightTrigger)] = axes_[static_cast<size_t>(PadAxis::RightTrigger)] > kTriggerThreshold;
}

void InputDevices::Step()
{
    ReadGamepad();
    for (size_t i = 0; i < kKeys; ++i) {
        // Either source holds the key down, so it counts as released only when both have let go.
        keys_[i].Step(keyDown_[i] || injectedKeyDown_[i]);
    }
    for (size_t i = 0; i < mouse_.size(); ++i) {
        mouse_[i].Step(mouseDown_[i] || injectedMouseDown_[i]);
    }
    for (size_t i = 0; i < kButtons; ++i) {
        // Without a real or injected pad every button steps as up, whatever its flags say.
        pad_[i].Step(IsPresent() && (padDown_[i] || injectedPadDown_[i]));
    }
}

// The flag lasts until it is set again and the machine sees it at the next Step, so an injected
// press must be held across a Step to show.
void InputDevices::InjectKey(Keys key, bool down)
{
    if (InRange<kKeys>(static_cast<int32_t>(key))) {
        injectedKeyDown_[static_cast<size_t>(key)] = down;
    }
}

void InputDevices::InjectMouseButton(int32_t button, bool down)
{
    if (InRange<3>(button)) {
        injectedMouseDown_[button] = down;
    }
}

void InputDevices::InjectJoystickButton(int32_t index, bool down)
{
    if (InRange<kButtons>(index)) {
        injectedPadDown_[index] = down;
    }
}

// Not clamped, and effective at once rather than at the next Step. Trigger buttons follow the real
// axes only, so they are injected separately.
void InputDevices::InjectJoystickAxis(int32_t index, float value)
{
    if (InRange<kAxes>(index)) {
        injectedAxes_[index] = value;
    }
}

ButtonState InputDevices::GetKeyState(Keys key) const
{
    return InRange<kKeys>(static_cast<int32_t>(key)) ? keys_[static_cast<size_t>(key)].State() : ButtonState::Free;
}

// The new position is visible at once, without waiting for a motion event. The warp runs only when
// both it and the mapping to window pixels are set.
void InputDevices::SetPosition(Vector2DF position)
{
    position_ = position;
    if (warp_ && pictureToWindow_) {
        warp_(pictureToWindow_(position));
    }
}

Joystick* InputDevices::GetJoystickAt(int32_t index)
{
    return index == 0 && IsPresent() ? this : nullptr;
}

ButtonState InputDevices::GetButtonState(int32_t index) const
{
    return InRange<kButtons>(index) ? pad_[index].State() : ButtonState::Free;
}

float InputDevices::GetAxisState(int32_t index) const
{
    if (!InRange<kAxes>(index)) {
        return 0;
    }
    // An injected value other than 0 replaces the gamepad's: injected 0.5 over a real -1 reads
    // 0.5, and injecting 0 gives the axis back.
    return injectedAxes_[index] != 0 ? injectedAxes_[index] : axes_[index];
}

}  // namespace eng::core
