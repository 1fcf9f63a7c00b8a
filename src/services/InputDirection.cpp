/*
 * Turns a gamepad sample and a keyboard into one direction vector, without keeping any state
 * between calls. The mode picks which pair of stick axes is read. For moving, an unusable gamepad
 * or a stick inside the dead zone hands over to the keys; aiming has no such fallback and gives
 * (0, 0).
 */
#include "services/InputDirection.h"

#include <cmath>


using eng::core::ButtonState;
using eng::core::Keys;
using eng::core::Vector2DF;

namespace {

constexpr float kDeadZone = 0.1f;

float Length(Vector2DF v)
{
    return std::sqrt(v.X * v.X + v.Y * v.Y);
}

float HeldAxis(const eng::core::Keyboard& keyboard, Keys negative, Keys positive)
{
    const auto held = [&](Keys key) { return keyboard.GetKeyState(key) == ButtonState::Hold ? 1.0f : 0.0f; };
    return held(positive) - held(negative);
}

Vector2DF KeyboardDirection(const eng::core::Keyboard& keyboard)
{
    Vector2DF direction{HeldAxis(keyboard, Keys::A, Keys::D), HeldAxis(keyboard, Keys::W, Keys::S)};
    const float length = Length(direction);
    // With no key held, or with opposite keys cancelling, the length is 0 and must not divide. D
    // and S together give (1, 1), scaled to about (0.71, 0.71), so diagonals are no longer than
    // straight directions.
    if (length > 0) {
        direction = {direction.X / length, direction.Y / length};
    }
    return direction;
}

Vector2DF Stick(const GamepadState& gamepad, int32_t firstAxis)
{
    return {gamepad.Axis(firstAxis), gamepad.Axis(firstAxis + 1)};
}

}  // namespace

Vector2DF InputDirection(int32_t mode, bool gamepadUsable, const GamepadState& gamepad,
                         const eng::core::Keyboard& keyboard)
{
    switch (static_cast<InputDirectionMode>(mode)) {
    case InputDirectionMode::Move: {
        const Vector2DF stick = Stick(gamepad, 0);
        return gamepadUsable && Length(stick) > kDeadZone ? stick : KeyboardDirection(keyboard);
    }
    case InputDirectionMode::Aim: {
        const Vector2DF stick = Stick(gamepad, 2);
        // A length of exactly the dead zone already aims, while in Move it still counts as rest.
        return gamepadUsable && Length(stick) >= kDeadZone ? stick : Vector2DF{};
    }
    }
    return {};
}
