#pragma once

#include "engine/core/Types.h"

namespace eng {

// The desktop's text input as the text boxes' input methods need it (SdlTextInput on the real
// window; tests give their own).
class DesktopTextInput {
public:
    virtual ~DesktopTextInput() = default;

    // An input method starts or stops taking text. The desktop's text input is on exactly while
    // some input method takes text, so that keys reach the game directly otherwise.
    virtual void Acquire() = 0;
    virtual void Release() = 0;
    // Drops the composition that the desktop's input method is running.
    virtual void ClearComposition() = 0;
    // Where the composition is shown, in pixels of the 960 x 540 picture: the desktop's input
    // method opens its candidate window beside it.
    virtual void SetCompositionArea(core::RectF area) = 0;
};

}  // namespace eng
