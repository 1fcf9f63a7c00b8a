/*
 * Tests how joystick axes become button-like states and how sticks and keys become one direction.
 * A fake joystick feeds GamepadState::Sample, which keeps the axis values and advances the state
 * of each direction by one step per call. InputDirection then reads the sampled state along with a
 * fake keyboard. Since a state depends on the samples before it, the number and order of Sample
 * calls matter.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

#include "services/GamepadState.h"
#include "services/InputDirection.h"

namespace {

using eng::core::ButtonState;
using eng::core::Keys;

class FakeJoystick : public eng::core::Joystick {
public:
    bool present = true;
    // Six axes, more than GamepadState uses, so a 0 read for slot 4 comes from GamepadState and
    // not from this fake.
    std::array<float, 6> axes{};

    bool IsPresent() const override { return present; }
    int32_t GetButtonsCount() const override { return 0; }
    int32_t GetAxesCount() const override { return static_cast<int32_t>(axes.size()); }
    ButtonState GetButtonState(int32_t) const override { return ButtonState::Free; }
    float GetAxisState(int32_t index) const override
    {
        return index >= 0 && index < static_cast<int32_t>(axes.size()) ? axes[index] : 0.0f;
    }
};

class FakeKeyboard : public eng::core::Keyboard {
public:
    std::map<Keys, ButtonState> states;

    ButtonState GetKeyState(Keys key) const override
    {
        const auto found = states.find(key);
        // Keys that a test does not list count as Free, so a case names just those it needs.
        return found == states.end() ? ButtonState::Free : found->second;
    }
};

TEST(GamepadStateTest, AxisDirectionsBehaveLikeButtons)
{
    GamepadState gamepad;
    FakeJoystick joystick;
    // One value per frame: 0.6 pushes the positive side, 0.7 holds it, 0.3 releases it and 0.2
    // leaves it free. 0.4 is too weak to push, while exactly -0.5 is enough on the negative side.
    const float values[] = {0.4f, 0.6f, 0.7f, 0.3f, 0.2f, -0.5f, -0.9f, 0.0f};
    const ButtonState positive[] = {ButtonState::Free, ButtonState::Push, ButtonState::Hold, ButtonState::Release,
                                    ButtonState::Free, ButtonState::Free, ButtonState::Free, ButtonState::Free};
    const ButtonState negative[] = {ButtonState::Free, ButtonState::Free, ButtonState::Free, ButtonState::Free,
                                    ButtonState::Free, ButtonState::Push, ButtonState::Hold, ButtonState::Release};
    for (size_t frame = 0; frame < std::size(values); ++frame) {
        joystick.axes[0] = values[frame];
        gamepad.Sample(&joystick);
        EXPECT_EQ(gamepad.Axis(0), values[frame]);
        EXPECT_EQ(gamepad.Positive(0), positive[frame]) << "frame " << frame;
        EXPECT_EQ(gamepad.Negative(0), negative[frame]) << "frame " << frame;
    }
    // Slots 4-7 are no axes of the gamepad: they stay at rest.
    joystick.axes[4] = 1.0f;
    gamepad.Sample(&joystick);
    EXPECT_EQ(gamepad.Axis(4), 0.0f);
    EXPECT_EQ(gamepad.Positive(4), ButtonState::Free);
}

TEST(GamepadStateTest, WithoutAGamepadTheLastSampleStays)
{
    GamepadState gamepad;
    gamepad.Sample(nullptr);
    EXPECT_EQ(gamepad.GetPromptKind(), GamepadState::PromptKind::KeyboardMouse);
    EXPECT_EQ(gamepad.Axis(1), 0.0f);
    EXPECT_EQ(gamepad.Positive(1), ButtonState::Free);

    FakeJoystick joystick;
    joystick.axes[1] = 0.8f;
    gamepad.Sample(&joystick);
    // The second sample turns Push into Hold, the state that has to last.
    gamepad.Sample(&joystick);
    EXPECT_EQ(gamepad.GetPromptKind(), GamepadState::PromptKind::Gamepad);
    ASSERT_EQ(gamepad.Positive(1), ButtonState::Hold);

    // Unplugged while held: the direction stays held and the prompts stay the gamepad's.
    joystick.present = false;
    // The axis returns to 0 as well, so a Sample that still read it would show up as Release.
    joystick.axes[1] = 0.0f;
    gamepad.Sample(&joystick);
    gamepad.Sample(nullptr);
    EXPECT_EQ(gamepad.Positive(1), ButtonState::Hold);
    EXPECT_EQ(gamepad.Axis(1), 0.8f);
    EXPECT_EQ(gamepad.GetPromptKind(), GamepadState::PromptKind::Gamepad);
}

TEST(InputDirectionTest, SticksAndKeysGiveTheDirection)
{
    constexpr float kDiagonal = 0.70710677f;
    struct Case {
        const char* name;
        int32_t mode;
        bool gamepad;
        std::array<float, 4> axes;
        std::map<Keys, ButtonState> keys;
        float x, y;
    };
    const ButtonState held = ButtonState::Hold;
    // Mode 0 takes the left stick, or WASD when the stick rests or cannot be used; mode 1 takes
    // the right stick alone. Keys give a vector of length 1 with y pointing down, so W and D give
    // (0.707, -0.707), whereas stick values pass unchanged.
    const Case cases[] = {
        {"resting stick, D held", 0, true, {0.05f, 0.05f}, {{Keys::D, held}}, 1, 0},
        {"W and D held", 0, true, {0.05f, 0.05f}, {{Keys::W, held}, {Keys::D, held}}, kDiagonal, -kDiagonal},
        {"A and D cancel", 0, true, {}, {{Keys::A, held}, {Keys::D, held}}, 0, 0},
        {"S held", 0, false, {}, {{Keys::S, held}}, 0, 1},
        {"a key pushed this frame does not count yet", 0, false, {}, {{Keys::D, ButtonState::Push}}, 0, 0},
        {"stick beats keys, unnormalised", 0, true, {0.6f, 0}, {{Keys::A, held}}, 0.6f, 0},
        {"stick of an unusable gamepad", 0, false, {0.6f, 0}, {}, 0, 0},
        {"right stick in the dead zone", 1, true, {0, 0, 0.05f, 0}, {}, 0, 0},
        {"right stick", 1, true, {0, 0, 0.5f, 0.5f}, {}, 0.5f, 0.5f},
        {"aim without a gamepad", 1, false, {0, 0, 0.5f, 0.5f}, {{Keys::D, held}}, 0, 0},
        {"unknown mode", 2, true, {0.6f, 0.6f, 0.6f, 0.6f}, {{Keys::D, held}}, 0, 0},
    };
    for (const auto& c : cases) {
        // Each case needs a new state, as GamepadState carries over what it sampled before.
        GamepadState gamepad;
        FakeJoystick joystick;
        std::copy(c.axes.begin(), c.axes.end(), joystick.axes.begin());
        // Sampled even where c.gamepad is false, so a stick ignored there is ignored because of
        // the flag and not for want of axis values.
        gamepad.Sample(&joystick);
        FakeKeyboard keyboard;
        keyboard.states = c.keys;
        const auto direction = InputDirection(c.mode, c.gamepad, gamepad, keyboard);
        EXPECT_FLOAT_EQ(direction.X, c.x) << c.name;
        EXPECT_FLOAT_EQ(direction.Y, c.y) << c.name;
    }
}

}  // namespace
