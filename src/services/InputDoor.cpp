/*
 * Answers each input question for one layer, passing on the engine's state when that layer is on
 * top and rest values otherwise. For makes that decision once and stores it in the LayerInput;
 * Devices is the path by which the methods then reach the engine and the shared GamepadState.
 * Buttons and keys are read live, but stick values come from the last SampleGamepad call, so
 * sampling has to precede the readers of a frame.
 */
#include "services/InputDoor.h"

#include "engine/Engine.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "services/GamepadState.h"

namespace InputDoor {

// What the engine and the gamepad sample show the door alone.
class Devices {
public:
    static const eng::core::Keyboard* Keyboard() { return eng::Engine::GetKeyboard(); }
    static eng::core::Mouse* Mouse() { return eng::Engine::GetMouse(); }

    // The first gamepad when it is connected and present, else null.
    static const eng::core::Joystick* FirstPad()
    {
        auto* joysticks = eng::Engine::GetJoystickContainer();
        const auto* joystick = joysticks != nullptr ? joysticks->GetJoystickAt(0) : nullptr;
        // Looked up afresh on every call, so a pad that goes away between two questions of the
        // same frame is noticed by the second one.
        return joystick != nullptr && joystick->IsPresent() ? joystick : nullptr;
    }

    static GamepadState& Sample() { return GamepadState::Instance(); }
};

namespace {

using eng::core::ButtonState;
using eng::core::Keys;

ButtonState KeyState(Keys key)
{
    const auto* keyboard = Devices::Keyboard();
    return keyboard != nullptr ? keyboard->GetKeyState(key) : ButtonState::Free;
}

// The keyboard of a layer on top, and of one under another.
class OpenKeyboard : public eng::core::Keyboard {
public:
    // Asks the engine at each call and stores nothing, so one shared instance stays current over
    // all frames.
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
    // Layers are compared by address, and the last one in the scene's list counts as the top. A
    // layer without a scene is never on top.
    return scene != nullptr && !scene->GetLayers().empty() && scene->GetLayers().back().get() == &layer;
}

LayerInput For(const eng::InputPass& reader)
{
    // The answer is fixed in the object from here on. A LayerInput kept while layers come or go
    // would go on with the old answer, so readers ask again each frame.
    return LayerInput(reader.GetLayer() != nullptr && IsTopLayer(*reader.GetLayer()));
}

ButtonState LayerInput::Key(Keys key) const
{
    return open_ ? KeyState(key) : ButtonState::Free;
}

ButtonState LayerInput::MouseLeft() const
{
    const auto* mouse = open_ ? Devices::Mouse() : nullptr;
    return mouse != nullptr ? mouse->GetLeftButton() : ButtonState::Free;
}

ButtonState LayerInput::MouseRight() const
{
    const auto* mouse = open_ ? Devices::Mouse() : nullptr;
    return mouse != nullptr ? mouse->GetRightButton() : ButtonState::Free;
}

bool LayerInput::HasPad() const
{
    return open_ && Devices::FirstPad() != nullptr;
}

ButtonState LayerInput::Pad(int32_t button) const
{
    const auto* pad = open_ ? Devices::FirstPad() : nullptr;
    return pad != nullptr ? pad->GetButtonState(button) : ButtonState::Free;
}

float LayerInput::Axis(int32_t slot) const
{
    // Presence is checked now although the value was sampled earlier: a pad unplugged since the
    // sampling reads 0 instead of its last deflection.
    return HasPad() ? Devices::Sample().Axis(slot) : 0.0f;
}

ButtonState LayerInput::StickPositive(int32_t slot) const
{
    return HasPad() ? Devices::Sample().Positive(slot) : ButtonState::Free;
}

ButtonState LayerInput::StickNegative(int32_t slot) const
{
    return HasPad() ? Devices::Sample().Negative(slot) : ButtonState::Free;
}

const eng::core::Keyboard& LayerInput::Keyboard() const
{
    // Both keyboards are stateless and static, so the returned reference stays valid after this
    // LayerInput is gone.
    static const OpenKeyboard open;
    static const ClosedKeyboard closed;
    return open_ ? static_cast<const eng::core::Keyboard&>(open) : closed;
}

eng::core::Vector2DF LayerInput::Direction(InputDirectionMode mode) const
{
    // For a closed layer HasPad is false and the keyboard has every key free, which together give
    // (0, 0) in both modes. The sample is handed over regardless, but its axes do not count then.
    return InputDirection(static_cast<int32_t>(mode), HasPad(), Devices::Sample(), Keyboard());
}

eng::core::Vector2DF MousePosition()
{
    const auto* mouse = Devices::Mouse();
    return mouse != nullptr ? mouse->GetPosition() : eng::core::Vector2DF{};
}

void PlaceMouse(eng::core::Vector2DF position)
{
    if (auto* mouse = Devices::Mouse()) {
        mouse->SetPosition(position);
    }
}

void SampleGamepad()
{
    Devices::Sample().Sample(Devices::FirstPad());
}

void ForgetGamepad()
{
    // Assigns over the one instance instead of replacing it, so references to it stay valid.
    Devices::Sample() = GamepadState();
}

GamepadState::PromptKind PromptKind()
{
    return Devices::Sample().GetPromptKind();
}

}  // namespace InputDoor
