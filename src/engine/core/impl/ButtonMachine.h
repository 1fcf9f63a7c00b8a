#pragma once

#include "engine/core/Input.h"

namespace eng::core {

// The four-state machine of one key or button, stepped once per message pump with whether the
// button is down now. A press that was released again within the same pump (a quick click) still
// counts as down for that pump, so it is seen as pushed and then released instead of lost.
class ButtonMachine {
public:
    void Press() { pressedSinceStep_ = true; }

    void Step(bool down)
    {
        down = down || pressedSinceStep_;
        pressedSinceStep_ = false;
        state_ = down ? (wasDown_ ? ButtonState::Hold : ButtonState::Push)
                      : (wasDown_ ? ButtonState::Release : ButtonState::Free);
        wasDown_ = down;
    }
    ButtonState State() const { return state_; }

private:
    bool wasDown_ = false;
    bool pressedSinceStep_ = false;
    ButtonState state_ = ButtonState::Free;
};

}  // namespace eng::core
