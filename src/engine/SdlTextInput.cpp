/*
 * Switches SDL's text input on while at least one taker wants it, and tells the desktop where the
 * composition is shown. Acquire and Release keep a count, and only its steps between 0 and 1 reach
 * SDL through Synchronize. Areas arrive in the core's screen coordinates and are converted to
 * those of the window.
 */
#include "engine/SdlTextInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

using core::RectF;

bool HasVideo()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

bool SameArea(const RectF& a, const RectF& b)
{
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}

// The area in the window's coordinates: the core shows the picture scaled into the window's
// drawable area as large as its shape allows, centred.
SDL_Rect ToWindow(SDL_Window* window, const RectF& area)
{
    int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    // Without a usable drawable size, one drawable pixel is taken as one window unit.
    if (drawableWidth <= 0 || drawableHeight <= 0) {
        drawableWidth = windowWidth;
        drawableHeight = windowHeight;
    }
    // A window 800 wide with a drawable width of 1600 has density 2, so drawable position 300
    // becomes 150.
    const float density = windowWidth > 0 ? static_cast<float>(drawableWidth) / windowWidth : 1.0f;
    // The smaller ratio lets the whole picture fit; the space left over is halved into equal
    // margins.
    const float scale = std::min(static_cast<float>(drawableWidth) / core::kScreenWidth,
                                 static_cast<float>(drawableHeight) / core::kScreenHeight);
    const float left = (drawableWidth - core::kScreenWidth * scale) / 2;
    const float top = (drawableHeight - core::kScreenHeight * scale) / 2;
    const auto pixels = [&](float value) { return static_cast<int>(std::lround(value / density)); };
    return {pixels(area.X * scale + left), pixels(area.Y * scale + top), std::max(1, pixels(area.Width * scale)),
            std::max(1, pixels(area.Height * scale))};
}

}  // namespace

void SdlTextInput::Acquire()
{
    if (++takers_ == 1) {
        Synchronize();
    }
}

void SdlTextInput::Release()
{
    // A release without a taker is ignored, so the count never falls below 0.
    if (takers_ > 0 && --takers_ == 0) {
        Synchronize();
    }
}

void SdlTextInput::ClearComposition()
{
    if (HasVideo()) {
        SDL_ClearComposition();
    }
}

void SdlTextInput::SetCompositionArea(RectF area)
{
    // Each new area goes to the desktop's input method as a message: send only changes.
    SDL_Window* window = HasVideo() ? SDL_GetKeyboardFocus() : nullptr;
    if (window == nullptr || SameArea(area, lastArea_)) {
        return;
    }
    // Remembered only when a window has the keyboard, so an area turned away without one can still
    // be sent later.
    lastArea_ = area;
    const SDL_Rect rect = ToWindow(window, area);
    SDL_SetTextInputRect(&rect);
}

void SdlTextInput::Synchronize()
{
    // The count stands even without video, so a later call can still bring SDL in line with it.
    if (!HasVideo()) {
        return;
    }
    if (takers_ > 0) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

SdlTextInput& GetSdlTextInput()
{
    static SdlTextInput textInput;
    return textInput;
}

}  // namespace eng
