#pragma once

#include <cstdint>

#include "engine/InputPass.h"

// What the menus read of the player's input: each test is true only in the frame in which its
// key, mouse button, gamepad button or stick direction was pushed, and only for the layer that
// reads it (by its pass) while that layer is the top-most of its scene (see InputDoor). The gamepad counts only while
// the first gamepad is connected; its directions are the stick states the shell samples (axis 0
// left and right, axis 1 up and down, from half their travel).
//
// A menu takes one way out a frame: once a screen has read an input in a frame, a change of what
// is on screen asked after it (a scene change, a layer laid over the screen or taken off it, the
// game asked to close) ends the frame's input, so the first exit the screen reads acts and every
// later test of the frame reads nothing, as do the buttons' pushes. While the current scene is on
// its way out (a change asked, its fade running) nothing is read at all. Whatever keys, buttons and
// clicks come together, a screen leaves once.
namespace Kw::Scenes::MenuInput {

// Whether the menus take an input now; when they do, it counts as read (the buttons' pushes ask
// this, and the tests below when they find their input pushed).
bool Take();

bool Up(const eng::InputPass& reader);       // stick up, or W
bool Down(const eng::InputPass& reader);     // stick down, or S (the key below W)
bool Left(const eng::InputPass& reader);     // stick left, or A
bool Right(const eng::InputPass& reader);    // stick right, or D
bool Confirm(const eng::InputPass& reader);  // gamepad button 7, or Enter
bool Cancel(const eng::InputPass& reader);   // gamepad button 9, or Escape
bool RightClick(const eng::InputPass& reader);
// The first gamepad's button, by its number.
bool PadButton(const eng::InputPass& reader, int32_t button);

}  // namespace Kw::Scenes::MenuInput
