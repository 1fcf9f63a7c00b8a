#include "services/InputDoor.h"

#include "engine/Engine.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "services/GamepadState.h"

namespace InputDoor {

namespace {

using eng::core::ButtonState;
using eng::core::Keys;

// The first gamepad when it is connected and present, else null.
const eng::core::Joystick* FirstPad()
{
    auto* joysticks = eng::Engine::GetJoystickContainer();
    const auto* joystick = joysticks != nullptr ? joysticks->GetJoystickAt(0) : nullptr;
    return joystick != nullptr && joystick->IsPresent() ? joystick : nullptr;
}

ButtonState KeyState(Keys key)
{
    const auto* keyboard = eng::Engine::GetKeyboard();
    return keyboard != nullptr ? keyboard->GetKeyState(key) : ButtonState::Free;
}

// The keyboard of a layer on top, and of one under another.
class OpenKeyboard : public eng::core::Keyboard {
public:
    ButtonState GetKeyState(Keys key) const override { return KeyState(key); }
};
class ClosedKeyboard : public eng::core::Keyboard {
public:
    ButtonState GetKeyState(Keys) const override { return ButtonState::Free; }
};

}  // namespace

bool IsTopLayer(const eng::Layer& layer)
{
    const auto scene = layer.GetScene();
    return scene != nullptr && !scene->GetLayers().empty() && scene->GetLayers().back().get() == &layer;
}

LayerInput For(const eng::Layer& layer)
{
    return LayerInput(IsTopLayer(layer));
}

ButtonState LayerInput::Key(Keys key) const
{
    return open_ ? KeyState(key) : ButtonState::Free;
}

ButtonState LayerInput::MouseLeft() const
{
    const auto* mouse = open_ ? eng::Engine::GetMouse() : nullptr;
    return mouse != nullptr ? mouse->GetLeftButton() : ButtonState::Free;
}

ButtonState LayerInput::MouseRight() const
{
    const auto* mouse = open_ ? eng::Engine::GetMouse() : nullptr;
    return mouse != nullptr ? mouse->GetRightButton() : ButtonState::Free;
}

bool LayerInput::HasPad() const
{
    return open_ && FirstPad() != nullptr;
}

ButtonState LayerInput::Pad(int32_t button) const
{
    const auto* pad = open_ ? FirstPad() : nullptr;
    return pad != nullptr ? pad->GetButtonState(button) : ButtonState::Free;
}

float LayerInput::Axis(int32_t slot) const
{
    return HasPad() ? GamepadState::Instance().Axis(slot) : 0.0f;
}

ButtonState LayerInput::StickPositive(int32_t slot) const
{
    return HasPad() ? GamepadState::Instance().Positive(slot) : ButtonState::Free;
}

ButtonState LayerInput::StickNegative(int32_t slot) const
{
    return HasPad() ? GamepadState::Instance().Negative(slot) : ButtonState::Free;
}

const eng::core::Keyboard& LayerInput::Keyboard() const
{
    static const OpenKeyboard open;
    static const ClosedKeyboard closed;
    return open_ ? static_cast<const eng::core::Keyboard&>(open) : closed;
}

eng::core::Vector2DF LayerInput::Direction(InputDirectionMode mode) const
{
    return InputDirection(static_cast<int32_t>(mode), HasPad(), GamepadState::Instance(), Keyboard());
}

eng::core::Vector2DF MousePosition()
{
    const auto* mouse = eng::Engine::GetMouse();
    return mouse != nullptr ? mouse->GetPosition() : eng::core::Vector2DF{};
}

void PlaceMouse(eng::core::Vector2DF position)
{
    if (auto* mouse = eng::Engine::GetMouse()) {
        mouse->SetPosition(position);
    }
}

void SampleGamepad()
{
    GamepadState::Instance().Sample(FirstPad());
}

GamepadState::PromptKind PromptKind()
{
    return GamepadState::Instance().GetPromptKind();
}

}  // namespace InputDoor
