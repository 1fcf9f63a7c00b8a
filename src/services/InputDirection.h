#pragma once

#include <cstdint>

#include "engine/core/Types.h"
#include "services/GamepadState.h"

// The direction the player points: mode 0 moves the heroine (the left stick, or the W, A, S and D
// keys when the stick rests), mode 1 aims (the right stick). Any other mode gives (0, 0).
enum class InputDirectionMode : int32_t { Move = 0, Aim = 1 };

// The direction from a gamepad sample (used only when `gamepadUsable`) and the keyboard. The
// sticks have a dead zone of 0.1 and pass through unnormalised; keys give a unit vector, and a key
// counts only once it is held (not in the frame it went down).
eng::core::Vector2DF InputDirection(int32_t mode, bool gamepadUsable, const GamepadState& gamepad,
                                    const eng::core::Keyboard& keyboard);

