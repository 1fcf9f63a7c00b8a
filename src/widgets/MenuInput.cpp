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

// The frame in which the menus last read an input, and the count of screen changes when they first
// did in it.
struct FirstRead {
    uint64_t frame = ~uint64_t{0};
    uint64_t screenChanges = 0;
};
FirstRead& LastFirstRead()
{
    static FirstRead read;
    return read;
}

bool IsOpen()
{
    if (eng::Engine::IsLeavingCurrentScene() || eng::Engine::IsCloseRequested()) {
        return false;
    }
    const FirstRead& read = LastFirstRead();
    return read.frame != eng::Engine::GetFrameNumber() || read.screenChanges == eng::Engine::GetScreenChangeCount();
}

bool Read(bool pushed)
{
    return pushed && Take();
}

}  // namespace

bool Take()
{
    if (!IsOpen()) {
        return false;
    }
    FirstRead& read = LastFirstRead();
    if (read.frame != eng::Engine::GetFrameNumber()) {
        read = {eng::Engine::GetFrameNumber(), eng::Engine::GetScreenChangeCount()};
    }
    return true;
}

// clang-format off
bool Up() { return Read(StickPushed(Pad().Negative(kStickY)) || KeyPushed(Keys::W)); }
bool Down() { return Read(StickPushed(Pad().Positive(kStickY)) || KeyPushed(Keys::S)); }
bool Left() { return Read(StickPushed(Pad().Negative(kStickX)) || KeyPushed(Keys::A)); }
bool Right() { return Read(StickPushed(Pad().Positive(kStickX)) || KeyPushed(Keys::D)); }
bool Confirm() { return Read(PadButtonPushed(kConfirmButton) || KeyPushed(Keys::Enter)); }
bool Cancel() { return Read(PadButtonPushed(kCancelButton) || KeyPushed(Keys::Escape)); }

bool PadButton(int32_t button) { return Read(PadButtonPushed(button)); }
// clang-format on

bool RightClick()
{
    const auto* mouse = eng::Engine::GetMouse();
    return Read(mouse != nullptr && mouse->GetRightButton() == ButtonState::Push);
}

}  // namespace Kw::Scenes::MenuInput
