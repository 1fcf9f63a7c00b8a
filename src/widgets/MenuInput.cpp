#include "widgets/MenuInput.h"

#include "engine/Engine.h"
#include "services/GamepadState.h"

namespace Kw::Scenes::MenuInput {

namespace {

using eng::core::ButtonState;
using eng::core::Keys;

constexpr int32_t kStickX = 0;
constexpr int32_t kStickY = 1;
constexpr int32_t kConfirmButton = 7;
constexpr int32_t kCancelButton = 9;

bool KeyPushed(Keys key)
{
    const auto* keyboard = eng::Engine::GetKeyboard();
    return keyboard != nullptr && keyboard->GetKeyState(key) == ButtonState::Push;
}

bool PadButtonPushed(int32_t button)
{
    const auto* pad = UsableJoystick();
    return pad != nullptr && pad->GetButtonState(button) == ButtonState::Push;
}

bool StickPushed(ButtonState direction)
{
    return direction == ButtonState::Push && UsableJoystick() != nullptr;
}

const GamepadState& Pad()
{
    return GamepadState::Instance();
}

}  // namespace

bool Up() { return StickPushed(Pad().Negative(kStickY)) || KeyPushed(Keys::W); }
bool Down() { return StickPushed(Pad().Positive(kStickY)) || KeyPushed(Keys::S); }
bool Left() { return StickPushed(Pad().Negative(kStickX)) || KeyPushed(Keys::A); }
bool Right() { return StickPushed(Pad().Positive(kStickX)) || KeyPushed(Keys::D); }
bool Confirm() { return PadButtonPushed(kConfirmButton) || KeyPushed(Keys::Enter); }
bool Cancel() { return PadButtonPushed(kCancelButton) || KeyPushed(Keys::Escape); }

bool PadButton(int32_t button) { return PadButtonPushed(button); }

bool RightClick()
{
    const auto* mouse = eng::Engine::GetMouse();
    return mouse != nullptr && mouse->GetRightButton() == ButtonState::Push;
}

}  // namespace Kw::Scenes::MenuInput
