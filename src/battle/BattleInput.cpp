/*
 * Answers whether a battle action is pushed or held by looking the action up in one fixed table of
 * keys, mouse buttons and pad buttons. Both queries go through the same matcher and differ only in
 * the button state they ask for. Nothing is remembered between calls: the result depends on the
 * layer input handed in. The number keys for the slots stand outside the table, as they yield an
 * index.
 */
#include "battle/BattleInput.h"

#include <array>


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
// A new action needs a row at its enum position; this catches a missing row, not two swapped ones,
// and relies on Aim staying last.
static_assert(std::size(kBindings) == static_cast<size_t>(BattleAction::Aim) + 1, "one binding an action");

// The states are compared for equality, so one match on any device is enough, and another device
// in a different state does not cancel it.
bool AnyIn(const InputDoor::LayerInput& input, const Binding& binding, ButtonState wanted)
{
    for (const Keys key : binding.keys) {
        if (key != kNoKey && input.Key(key) == wanted) {
            return true;
        }
    }
    if (binding.mouse != MouseButton::None) {
        const ButtonState state = binding.mouse == MouseButton::Left ? input.MouseLeft() : input.MouseRight();
        if (state == wanted) {
            return true;
        }
    }
    // kNoPad is the enum's end mark, so it is ruled out before it could be passed on as a button
    // number.
    return binding.pad != kNoPad && input.Pad(static_cast<int32_t>(binding.pad)) == wanted;
}

const Binding& BindingOf(BattleAction action)
{
    return kBindings[static_cast<size_t>(action)];
}

}  // namespace

bool Pushed(const InputDoor::LayerInput& input, BattleAction action)
{
    return AnyIn(input, BindingOf(action), ButtonState::Push);
}

bool Held(const InputDoor::LayerInput& input, BattleAction action)
{
    return AnyIn(input, BindingOf(action), ButtonState::Hold);
}

int32_t PushedSlotKey(const InputDoor::LayerInput& input)
{
    constexpr Keys kSlotKeys[] = {Keys::Num1, Keys::Num2, Keys::Num3, Keys::Num4, Keys::Num5, Keys::Num6};
    // If several are pushed in one frame the lowest wins: 2 and 5 together give slot 1.
    for (int32_t slot = 0; slot < static_cast<int32_t>(std::size(kSlotKeys)); ++slot) {
        if (input.Key(kSlotKeys[slot]) == ButtonState::Push) {
            return slot;
        }
    }
    return -1;
}

}  // namespace Kw::Game::BattleInput
