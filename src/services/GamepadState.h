#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Input.h"

namespace InputDoor {
class Devices;
}

// The first gamepad as the shell samples it once a frame, right before the frame's update, so that
// every reader of a frame sees the same sample: the values of its four axes and, for each axis
// direction, a button-like state, so that menus move their selection with the stick as with keys.
// Also the kind of input prompts the screens show. Main thread only.
class GamepadState {
public:
    // Slots 0-3 are the axes 0-3 of the first gamepad (left stick x, y; right stick x, y); 4-7 stay 0.
    static constexpr int32_t kSlots = 8;
    // A direction counts as pressed from this far out.
    static constexpr float kThreshold = 0.5f;

    // Which prompts the screens show: keyboard and mouse until a gamepad is seen, then the gamepad's.
    enum class PromptKind : int32_t { Gamepad = 0, KeyboardMouse = 1 };

    // No sample yet: every value 0 and every direction free.
    GamepadState();

    // Takes one sample. Without a present joystick the last sample stays as it is.
    void Sample(const eng::core::Joystick* joystick);

    float Axis(int32_t slot) const { return InRange(slot) ? axes_[slot] : 0.0f; }
    // The states of the slot's positive and negative direction (Free outside the slots).
    eng::core::ButtonState Positive(int32_t slot) const;
    eng::core::ButtonState Negative(int32_t slot) const;
    PromptKind GetPromptKind() const { return promptKind_; }

private:
    // The state of the process, which the input door alone samples and reads: a read beside it
    // would hear the stick under a layer that covers the reader.
    friend class InputDoor::Devices;
    static GamepadState& Instance();

    static bool InRange(int32_t slot) { return slot >= 0 && slot < kSlots; }

    std::array<float, kSlots> axes_{};
    std::array<eng::core::ButtonState, kSlots> positive_;
    std::array<eng::core::ButtonState, kSlots> negative_;
    PromptKind promptKind_ = PromptKind::KeyboardMouse;
};

// The state of a direction from whether it was pressed in the previous sample and is now.
eng::core::ButtonState DirectionState(bool wasPressed, bool isPressed);
