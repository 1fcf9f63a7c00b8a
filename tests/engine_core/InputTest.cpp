/*
 * Checks how raw button levels become the four button states and how the input devices collect
 * changes between steps. Injected or SDL events are only recorded when they arrive; Step() then
 * moves each key, mouse button and pad on, and the getters report the state of the last step. A
 * test that reads a state therefore has to call Step() after feeding its input.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/impl/ButtonMachine.h"
#include "engine/core/impl/InputDevices.h"

namespace eng::core {
namespace {

// The order of the rows matters, since one machine runs through all of them and each result
// depends on the state before it. The last two rows go from Push straight to Release: a press held
// for a single step never reaches Hold.
TEST(ButtonMachineTest, StepsThroughTheFourStates)
{
    ButtonMachine button;
    EXPECT_EQ(button.State(), ButtonState::Free);
    const struct {
        bool down;
        ButtonState expected;
    } steps[] = {
        {false, ButtonState::Free}, {true, ButtonState::Push},     {true, ButtonState::Hold},
        {true, ButtonState::Hold},  {false, ButtonState::Release}, {false, ButtonState::Free},
        {true, ButtonState::Push},  {false, ButtonState::Release},
    };
    for (const auto& step : steps) {
        button.Step(step.down);
        EXPECT_EQ(button.State(), step.expected);
    }
}

TEST(InputDevicesTest, InjectedKeysMouseAndPadTakeEffectAtTheNextStep)
{
    InputDevices input;
    input.InjectKey(Keys::W, true);
    // Mouse button 1 is the right one here, as the checks after the step show, with the left still
    // Free.
    input.InjectMouseButton(1, true);
    EXPECT_EQ(input.GetKeyState(Keys::W), ButtonState::Free);
    input.Step();
    EXPECT_EQ(input.GetKeyState(Keys::W), ButtonState::Push);
    EXPECT_EQ(input.GetRightButton(), ButtonState::Push);
    EXPECT_EQ(input.GetLeftButton(), ButtonState::Free);
    input.Step();
    EXPECT_EQ(input.GetKeyState(Keys::W), ButtonState::Hold);

    // Codes outside the numbering are free, never an index.
    EXPECT_EQ(input.GetKeyState(static_cast<Keys>(-1)), ButtonState::Free);
    EXPECT_EQ(input.GetKeyState(static_cast<Keys>(5000)), ButtonState::Free);
    // There is nothing to expect here: the call only has to return without writing outside the key
    // table.
    input.InjectKey(static_cast<Keys>(5000), true);

    EXPECT_EQ(input.GetJoystickAt(0), nullptr);
    input.InjectJoystickConnected(true);
    input.InjectJoystickButton(static_cast<int32_t>(PadButton::East), true);
    input.InjectJoystickAxis(static_cast<int32_t>(PadAxis::LeftX), 0.5f);
    input.Step();
    Joystick* pad = input.GetJoystickAt(0);
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(input.GetJoystickAt(1), nullptr);
    // The button injected as East is read back at index 7, and LeftX below at axis 0. Indexes the
    // pad lacks give Free and 0.0f.
    EXPECT_EQ(pad->GetButtonState(7), ButtonState::Push);
    EXPECT_EQ(pad->GetButtonState(99), ButtonState::Free);
    EXPECT_FLOAT_EQ(pad->GetAxisState(0), 0.5f);
    EXPECT_FLOAT_EQ(pad->GetAxisState(-3), 0.0f);
}

// Both edges arrive before the first Step(), so keeping only the latest level would lose the
// click. The press is shown for one step and the release for the next, then the button is Free.
TEST(InputDevicesTest, PressAndReleaseWithinOnePumpIsPushedThenReleased)
{
    InputDevices input;
    SDL_Event event{};
    event.button.button = SDL_BUTTON_LEFT;
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        event.type = type;
        input.HandleEvent(event);
    }
    SDL_Event key{};
    key.key.keysym.scancode = SDL_SCANCODE_W;
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        key.type = type;
        input.HandleEvent(key);
    }
    input.Step();
    EXPECT_EQ(input.GetLeftButton(), ButtonState::Push);
    EXPECT_EQ(input.GetKeyState(Keys::W), ButtonState::Push);
    input.Step();
    EXPECT_EQ(input.GetLeftButton(), ButtonState::Release);
    EXPECT_EQ(input.GetKeyState(Keys::W), ButtonState::Release);
    input.Step();
    EXPECT_EQ(input.GetLeftButton(), ButtonState::Free);
}

// Callers may hold these as plain numbers, so adding or reordering keys must not shift them.
// Letters run on from A: W is 19 + 22 = 41.
TEST(InputDevicesTest, KeyNumbersThePresentationUses)
{
    EXPECT_EQ(static_cast<int>(Keys::Space), 1);
    EXPECT_EQ(static_cast<int>(Keys::Num1), 8);
    EXPECT_EQ(static_cast<int>(Keys::Num6), 13);
    EXPECT_EQ(static_cast<int>(Keys::A), 19);
    EXPECT_EQ(static_cast<int>(Keys::D), 22);
    EXPECT_EQ(static_cast<int>(Keys::E), 23);
    EXPECT_EQ(static_cast<int>(Keys::G), 25);
    EXPECT_EQ(static_cast<int>(Keys::Q), 35);
    EXPECT_EQ(static_cast<int>(Keys::S), 37);
    EXPECT_EQ(static_cast<int>(Keys::W), 41);
    EXPECT_EQ(static_cast<int>(Keys::Z), 44);
    EXPECT_EQ(static_cast<int>(Keys::Escape), 51);
    EXPECT_EQ(static_cast<int>(Keys::Enter), 52);
    EXPECT_EQ(static_cast<int>(Keys::LeftShift), 112);
    EXPECT_EQ(static_cast<int>(Keys::LeftControl), 113);
}

}  // namespace
}  // namespace eng::core
