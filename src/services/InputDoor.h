#pragma once

#include <cstdint>

#include "engine/InputPass.h"
#include "engine/core/Input.h"
#include "engine/core/Types.h"
#include "services/GamepadState.h"
#include "services/InputDirection.h"

namespace eng {
class Layer;
}

// The one way to the player's clicks, keys and pad presses: each frame's input reaches the top-most
// layer of the current scene only, so that a screen laid over another silences everything below it
// (its buttons, its text boxes, its shortcuts). A reader shows the pass of the layer it reads for,
// which only that layer (or an object in it) can make; the engine shows its keyboard, mouse
// buttons and gamepads, and the gamepad sample its values, to the door alone (Devices, in
// InputDoor.cpp). Main thread only.
namespace InputDoor {

// Whether the layer is the last (top-most) layer of its scene.
bool IsTopLayer(const eng::Layer& layer);

// This frame's input as one layer sees it: the engine's states when the layer is on top, else
// every key and button free, the sticks at rest and no gamepad.
class LayerInput {
public:
    bool IsOpen() const { return open_; }

    eng::core::ButtonState Key(eng::core::Keys key) const;
    eng::core::ButtonState MouseLeft() const;
    eng::core::ButtonState MouseRight() const;
    // Whether the first gamepad is connected (and the layer on top).
    bool HasPad() const;
    // The first gamepad's button by its number.
    eng::core::ButtonState Pad(int32_t button) const;
    // A stick axis as the shell sampled it (see GamepadState), and its directions as buttons.
    float Axis(int32_t slot) const;
    eng::core::ButtonState StickPositive(int32_t slot) const;
    eng::core::ButtonState StickNegative(int32_t slot) const;
    // The keyboard as this layer sees it, for readers that take a keyboard.
    const eng::core::Keyboard& Keyboard() const;
    // Where the player points (see InputDirection): (0, 0) under another layer.
    eng::core::Vector2DF Direction(InputDirectionMode mode) const;

private:
    friend LayerInput For(const eng::InputPass& reader);
    explicit LayerInput(bool open) : open_(open) {}

    bool open_;
};

// This frame's input for the layer of the pass.
LayerInput For(const eng::InputPass& reader);

// The mouse pointer in pixels of the 960 x 540 picture (the engine core maps the window onto it),
// and putting it somewhere: where it stands is no press, and every layer may look.
eng::core::Vector2DF MousePosition();
void PlaceMouse(eng::core::Vector2DF position);

// Which prompts the screens show (see GamepadState).
GamepadState::PromptKind PromptKind();

// Samples the first gamepad into the process's GamepadState: once a frame, before its update.
void SampleGamepad();
// No sample yet: the sticks at rest and the keyboard's prompts, as the process starts (each test
// starts from it).
void ForgetGamepad();

}  // namespace InputDoor
