/*
 * Draws a scene change as two full-screen quads, one per scene, whose opacity follows a running
 * clock. Each update derives both opacities from the time so far, requests the scene change or the
 * finish when due, then draws. The clock advances last, so the first update draws time zero.
 */
#include "engine/TransitionFade.h"

#include <algorithm>

#include "engine/Engine.h"

namespace eng {

namespace {

uint8_t AlphaByte(float alpha)
{
    // Clamped before the cast, since converting an out-of-range float to a byte is undefined; 0.5
    // gives 127.
    return static_cast<uint8_t>(std::clamp(alpha * 255.0f, 0.0f, 255.0f));
}

void DrawQuad(core::Transition& transition, bool previous, uint8_t alpha)
{
    static constexpr core::Vector2DF kCorners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const core::Color color{255, 255, 255, alpha};
    const core::Color colors[4] = {color, color, color, color};
    if (previous) {
        transition.DrawPreviousScene(kCorners, colors, kCorners);
    } else {
        transition.DrawNextScene(kCorners, colors, kCorners);
    }
}

}  // namespace

TransitionFade::TransitionFade(float fadeOutSeconds, float fadeInSeconds)
    : fadeOut_(fadeOutSeconds), fadeIn_(fadeInSeconds)
{
}

// One frame of the fade; `elapsed_` is the time before this frame. A fade time of 0 makes that
// half of the fade instant.
void TransitionFade::Update()
{
    core::Transition& transition = *GetCoreTransition();
    float previousAlpha = 0;
    float nextAlpha = 1;
    if (elapsed_ < fadeOut_) {
        // With a 2-second fade-out, 0.5 seconds elapsed gives 0.75; a zero fade-out never reaches
        // this division.
        previousAlpha = 1 - elapsed_ / fadeOut_;
        nextAlpha = 0;
    } else {
        if (!transition.GetIsSceneChanged()) {
            transition.ChangeScene();
        }
        if (elapsed_ <= fadeOut_ + fadeIn_) {
            nextAlpha = fadeIn_ > 0 ? (elapsed_ - fadeOut_) / fadeIn_ : 1;
        } else if (!transition.IsFinished()) {
            // Reached only past both fades, with nextAlpha still 1.
            transition.Finish();
        }
    }
    DrawQuad(transition, true, AlphaByte(previousAlpha));
    DrawQuad(transition, false, AlphaByte(nextAlpha));
    elapsed_ += Engine::GetCore()->GetDeltaTime();
}

std::shared_ptr<TransitionFade> MakeTransitionFade(float fadeOutSeconds, float fadeInSeconds)
{
    return std::make_shared<TransitionFade>(fadeOutSeconds, fadeInSeconds);
}

}  // namespace eng
