/*
 * Turns the stick axes into button-like states by comparing each new sample with the stored one,
 * so Sample should run once per frame or Push and Release would be cut short.
 */
#include "services/GamepadState.h"

using eng::core::ButtonState;

GamepadState::GamepadState()
{
    positive_.fill(ButtonState::Free);
    negative_.fill(ButtonState::Free);
}

GamepadState& GamepadState::Instance()
{
    static GamepadState state;
    return state;
}

void GamepadState::Sample(const eng::core::Joystick* joystick)
{
    if (joystick == nullptr || !joystick->IsPresent()) {
        return;
    }
    promptKind_ = PromptKind::Gamepad;
    // Slots past the four axes stay zero, so their directions stay Free.
    std::array<float, kSlots> next{};
    for (int32_t axis = 0; axis < 4; ++axis) {
        next[axis] = joystick->GetAxisState(axis);
    }
    for (int32_t slot = 0; slot < kSlots; ++slot) {
        // Axis values 0.3, 0.6, 0.7, 0.2 in successive samples give Free, Push, Hold, Release for
        // the positive direction.
        positive_[slot] = DirectionState(axes_[slot] >= kThreshold, next[slot] >= kThreshold);
        negative_[slot] = DirectionState(-axes_[slot] >= kThreshold, -next[slot] >= kThreshold);
    }
    // Stored last, since the loop above still needs the previous values.
    axes_ = next;
}

ButtonState GamepadState::Positive(int32_t slot) const
{
    return InRange(slot) ? positive_[slot] : ButtonState::Free;
}

ButtonState GamepadState::Negative(int32_t slot) const
{
    return InRange(slot) ? negative_[slot] : ButtonState::Free;
}

ButtonState DirectionState(bool wasPressed, bool isPressed)
{
    if (isPressed) {
        return wasPressed ? ButtonState::Hold : ButtonState::Push;
    }
    return wasPressed ? ButtonState::Release : ButtonState::Free;
}
