#pragma once

#include "engine/core/Input.h"

namespace eng::core {

// The four-state machine of one key or button, stepped once per message pump with whether the
// button is down now.
class ButtonMachine {
public:
    void Step(bool down)
    {
        state_ = down ? (wasDown_ ? ButtonState::Hold : ButtonState::Push)
                      : (wasDown_ ? ButtonState::Release : ButtonState::Free);
        wasDown_ = down;
    }
    ButtonState State() const { return state_; }

private:
    bool wasDown_ = false;
    ButtonState state_ = ButtonState::Free;
};

}  // namespace eng::core
