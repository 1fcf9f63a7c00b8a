#pragma once

#include <cstdint>

#include "engine/core/Types.h"

namespace eng::core {

// The four states of a key or button, advanced once per message pump.
enum class ButtonState : int32_t {
    Push = 0,     // went down since the previous pump
    Release = 1,  // went up since the previous pump
    Hold = 2,     // down, and was down before
    Free = 3,     // up, and was up before
};

// The engine's key numbering (the game's scenes compare against these numbers).
enum class Keys : int32_t {
    Unknown = 0,
    Space = 1, Apostrophe = 2, Comma = 3, Minus = 4, Period = 5, Slash = 6,
    Num0 = 7, Num1 = 8, Num2 = 9, Num3 = 10, Num4 = 11, Num5 = 12, Num6 = 13, Num7 = 14, Num8 = 15,
    Num9 = 16, Semicolon = 17, Equal = 18,
    A = 19, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,  // Z = 44
    LeftBracket = 45, Backslash = 46, RightBracket = 47, GraveAccent = 48, World1 = 49, World2 = 50,
    Escape = 51, Enter = 52, Tab = 53, Backspace = 54, Insert = 55, Delete = 56,
    Right = 57, Left = 58, Down = 59, Up = 60, PageUp = 61, PageDown = 62, Home = 63, End = 64,
    CapsLock = 65, ScrollLock = 66, NumLock = 67, PrintScreen = 68, Pause = 69,
    F1 = 70, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,  // F12 = 81; 82-94 are F13-F25
    Keypad0 = 95, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    KeypadDecimal = 105, KeypadDivide = 106, KeypadMultiply = 107, KeypadSubtract = 108,
    KeypadAdd = 109, KeypadEnter = 110, KeypadEqual = 111,
    LeftShift = 112, LeftControl = 113, LeftAlt = 114, LeftWin = 115,
    RightShift = 116, RightControl = 117, RightAlt = 118, RightWin = 119, Menu = 120,
    Count = 121,
};

// The first gamepad's button numbering (from SDL's game controller layout; "face" buttons by their
// position, so the east face is the confirm button and the south face the cancel button).
enum class PadButton : int32_t {
    DpadUp = 2, DpadDown = 3, DpadLeft = 4, DpadRight = 5,
    North = 6, East = 7, West = 8, South = 9,
    LeftShoulder = 10, RightShoulder = 11, LeftTrigger = 12, RightTrigger = 13,
    LeftStick = 14, RightStick = 15, Back = 16, Start = 17, Guide = 18,
    Count = 19,
};

// The first gamepad's axes, each in [-1, 1] (the triggers in [0, 1]); y grows downwards.
enum class PadAxis : int32_t {
    LeftX = 0, LeftY = 1, RightX = 2, RightY = 3, LeftTrigger = 4, RightTrigger = 5,
    Count = 6,
};

class Keyboard {
public:
    // A code outside the numbering is Free.
    virtual ButtonState GetKeyState(Keys key) const = 0;

protected:
    virtual ~Keyboard() = default;
};

class Mouse {
public:
    virtual ButtonState GetLeftButton() const = 0;
    virtual ButtonState GetRightButton() const = 0;
    virtual ButtonState GetMiddleButton() const = 0;
    // In pixels of the 960 x 540 picture, whatever the window's size (outside the picture the
    // values fall outside 0..960 and 0..540).
    virtual Vector2DF GetPosition() const = 0;
    virtual void SetPosition(Vector2DF position) = 0;

protected:
    virtual ~Mouse() = default;
};

class Joystick {
public:
    virtual bool IsPresent() const = 0;
    virtual int32_t GetButtonsCount() const = 0;
    virtual int32_t GetAxesCount() const = 0;
    // Numbers from PadButton / PadAxis; others are Free / 0.
    virtual ButtonState GetButtonState(int32_t index) const = 0;
    virtual float GetAxisState(int32_t index) const = 0;

protected:
    virtual ~Joystick() = default;
};

class JoystickContainer {
public:
    // The gamepad at `index` (only 0, the first gamepad, is served), or null when none is connected.
    virtual Joystick* GetJoystickAt(int32_t index) = 0;

protected:
    virtual ~JoystickContainer() = default;
};

}  // namespace eng::core
