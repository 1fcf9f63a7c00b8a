/*
 * Holds the input state: real and injected flags for keys and buttons, a machine for each, the
 * pointer position and the gamepad's axes. SDL events come in through HandleEvent, Step runs once
 * per pump after them, and the button getters then report that step's result. One object plays all
 * four interface roles, so GetJoystickAt can return the object itself.
 */
#pragma once

#include <array>
#include <functional>

#include "engine/core/Input.h"
#include "engine/core/impl/ButtonMachine.h"

// Declared here so that users of this header do not need SDL's; the tags must match SDL's own.
typedef struct _SDL_GameController SDL_GameController;
union SDL_Event;

namespace eng::core {

// Keyboard, mouse and the first gamepad: what SDL's events say is down, plus what the recorder
// injects, stepped into four-state machines once per pump.
class InputDevices : public Keyboard, public Mouse, public JoystickContainer, public Joystick {
public:
    // Maps window pixels to pixels of the 960 x 540 picture and back.
    using Mapping = std::function<Vector2DF(Vector2DF)>;
    // `warp` receives window pixels, already mapped by `pictureToWindow`. Empty functions are
    // allowed and skipped.
    void SetMappings(Mapping windowToPicture, Mapping pictureToWindow, std::function<void(Vector2DF)> warp);

    void HandleEvent(const SDL_Event& event);
    // Reads the gamepad (when SDL's game controller subsystem is up) and steps every machine.
    void Step();
    void CloseGamepad();

    // Injected input (the recorder).
    void InjectKey(Keys key, bool down);
    void InjectMouseButton(int32_t button, bool down);
    // Writes the same field as real motion, so the later of the two wins; the warp function is not
    // called.
    void InjectMousePosition(Vector2DF position) { position_ = position; }
    void InjectJoystickConnected(bool connected) { injectedPad_ = connected; }
    void InjectJoystickButton(int32_t index, bool down);
    void InjectJoystickAxis(int32_t index, float value);

    ButtonState GetKeyState(Keys key) const override;
    ButtonState GetLeftButton() const override { return mouse_[0].State(); }
    ButtonState GetRightButton() const override { return mouse_[1].State(); }
    ButtonState GetMiddleButton() const override { return mouse_[2].State(); }
    Vector2DF GetPosition() const override { return position_; }
    void SetPosition(Vector2DF position) override;

    Joystick* GetJoystickAt(int32_t index) override;
    // Gates the buttons in Step, so an injected pad must be connected before its buttons count.
    bool IsPresent() const override { return gamepad_ != nullptr || injectedPad_; }
    int32_t GetButtonsCount() const override { return static_cast<int32_t>(PadButton::Count); }
    int32_t GetAxesCount() const override { return static_cast<int32_t>(PadAxis::Count); }
    ButtonState GetButtonState(int32_t index) const override;
    float GetAxisState(int32_t index) const override;

private:
    static constexpr size_t kKeys = static_cast<size_t>(Keys::Count);
    static constexpr size_t kButtons = static_cast<size_t>(PadButton::Count);
    static constexpr size_t kAxes = static_cast<size_t>(PadAxis::Count);

    void ReadGamepad();

    // Real and injected flags are kept apart so that releasing one does not release the other.
    std::array<bool, kKeys> keyDown_{};
    std::array<bool, kKeys> injectedKeyDown_{};
    std::array<ButtonMachine, kKeys> keys_{};
    std::array<bool, 3> mouseDown_{};
    std::array<bool, 3> injectedMouseDown_{};
    std::array<ButtonMachine, 3> mouse_{};
    Vector2DF position_;

    SDL_GameController* gamepad_ = nullptr;
    bool injectedPad_ = false;
    std::array<bool, kButtons> padDown_{};
    std::array<bool, kButtons> injectedPadDown_{};
    std::array<ButtonMachine, kButtons> pad_{};
    std::array<float, kAxes> axes_{};
    // 0 means that nothing is injected on that axis.
    std::array<float, kAxes> injectedAxes_{};

    Mapping windowToPicture_;
    Mapping pictureToWindow_;
    std::function<void(Vector2DF)> warp_;
};

}  // namespace eng::core
