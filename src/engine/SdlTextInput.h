#pragma once

#include <cstdint>

#include "engine/DesktopTextInput.h"

namespace eng {

// SDL's text input: SDL_StartTextInput / SDL_StopTextInput, SDL_ClearComposition and
// SDL_SetTextInputRect on the window that has the keyboard. Without SDL's video subsystem (the
// headless core) it only counts.
class SdlTextInput : public DesktopTextInput {
public:
    void Acquire() override;
    void Release() override;
    void ClearComposition() override;
    void SetCompositionArea(core::RectF area) override;

    // Brings SDL's text input in line with the count (SDL switches it on at start-up, before any
    // text box asks for it).
    void Synchronize();

private:
    int32_t takers_ = 0;
    core::RectF lastArea_{-1, -1, -1, -1};
};

// The process' one SdlTextInput.
SdlTextInput& GetSdlTextInput();

}  // namespace eng
