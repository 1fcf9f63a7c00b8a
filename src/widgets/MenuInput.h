#pragma once

#include <cstdint>

// What the menus read of the player's input: each test is true only in the frame in which its
// key, mouse button, gamepad button or stick direction was pushed. The gamepad counts only while
// the first gamepad is connected; its directions are the stick states the shell samples (axis 0
// left and right, axis 1 up and down, from half their travel).
namespace Kw::Scenes::MenuInput {

bool Up();       // stick up, or W
bool Down();     // stick down, or S (the key below W)
bool Left();     // stick left, or A
bool Right();    // stick right, or D
bool Confirm();  // gamepad button 7, or Enter
bool Cancel();   // gamepad button 9, or Escape
bool RightClick();
// The first gamepad's button, by its number.
bool PadButton(int32_t button);

}  // namespace Kw::Scenes::MenuInput
