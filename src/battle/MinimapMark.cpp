/*
 * Prepares a mark's picture and blinks it. Visibility changes only at phases 0 and 30 of 60, so
 * the caller must count every frame without skipping.
 */
#include "battle/MinimapMark.h"

#include "engine/Resources.h"

namespace Kw::Game {

void MinimapMark::SetUp()
{
    SetTexture(eng::LoadTexture2D(picture_));
    SetCenterPosition(16.0f, 16.0f);
    SetDrawingPriority(1);
}

void MinimapMark::Blink()
{
    const int32_t phase = frame_ % (2 * kBlinkFrames);
    if (phase == 0) {
        SetIsDrawn(true);
    } else if (phase == kBlinkFrames) {
        SetIsDrawn(false);
    }
}

}  // namespace Kw::Game
