#include "battle/BattleInput.h"

#include <array>

#include "engine/Engine.h"
#include "services/GamepadState.h"

namespace Kw::Game::BattleInput {

namespace {

using eng::core::ButtonState;
using eng::core::Keys;
using eng::core::PadButton;

enum class MouseButton : uint8_t { None, Left, Right };

struct Binding {
    std::array<Keys, 2> keys;  // Unknown for none
    MouseButton mouse;
    PadButton pad;  // Count for none
};

constexpr Keys kNoKey = Keys::Unknown;
constexpr PadButton kNoPad = PadButton::Count;

// By BattleAction.
constexpr Binding kBindings[] = {
    {{Keys::Space, kNoKey}, MouseButton::None, PadButton::LeftShoulder},
    {{kNoKey, kNoKey}, MouseButton::Left, PadButton::RightShoulder},
    {{Keys::Q, kNoKey}, MouseButton::None, PadButton::DpadLeft},
    {{Keys::E, kNoKey}, MouseButton::None, PadButton::DpadRight},
    {{Keys::LeftShift, kNoKey}, MouseButton::None, PadButton::DpadDown},
    {{kNoKey, kNoKey}, MouseButton::None, PadButton::LeftTrigger},
    {{kNoKey, kNoKey}, MouseButton::None, PadButton::RightTrigger},
    {{Keys::Escape, kNoKey}, MouseButton::None, PadButton::Start},
    {{Keys::G, kNoKey}, MouseButton::None, PadButton::Back},
    {{kNoKey, kNoKey}, MouseButton::Left, PadButton::East},
    {{Keys::LeftControl, kNoKey}, MouseButton::None, PadButton::West},
    {{Keys::S, kNoKey}, MouseButton::None, PadButton::North},
    {{Keys::Enter, kNoKey}, MouseButton::Right, PadButton::East},
    {{kNoKey, kNoKey}, MouseButton::Right, kNoPad},
};
static_assert(std::size(kBindings) == static_cast<size_t>(BattleAction::Aim) + 1, "one binding an action");

bool AnyIn(const Binding& binding, ButtonState wanted)
{
    if (const auto* keyboard = eng::Engine::GetKeyboard()) {
        for (const Keys key : binding.keys) {
            if (key != kNoKey && keyboard->GetKeyState(key) == wanted) {
                return true;
            }
        }
    }
    if (const auto* mouse = eng::Engine::GetMouse(); mouse != nullptr && binding.mouse != MouseButton::None) {
        const ButtonState state = binding.mouse == MouseButton::Left ? mouse->GetLeftButton() : mouse->GetRightButton();
        if (state == wanted) {
            return true;
        }
    }
    const auto* pad = UsableJoystick();
    return pad != nullptr && binding.pad != kNoPad && pad->GetButtonState(static_cast<int32_t>(binding.pad)) == wanted;
}

const Binding& BindingOf(BattleAction action)
{
    return kBindings[static_cast<size_t>(action)];
}

}  // namespace

bool Pushed(BattleAction action) { return AnyIn(BindingOf(action), ButtonState::Push); }

bool Held(BattleAction action) { return AnyIn(BindingOf(action), ButtonState::Hold); }

int32_t PushedSlotKey()
{
    const auto* keyboard = eng::Engine::GetKeyboard();
    if (keyboard == nullptr) {
        return -1;
    }
    constexpr Keys kSlotKeys[] = {Keys::Num1, Keys::Num2, Keys::Num3, Keys::Num4, Keys::Num5, Keys::Num6};
    for (int32_t slot = 0; slot < static_cast<int32_t>(std::size(kSlotKeys)); ++slot) {
        if (keyboard->GetKeyState(kSlotKeys[slot]) == ButtonState::Push) {
            return slot;
        }
    }
    return -1;
}

}  // namespace Kw::Game::BattleInput
