#pragma once

#include <memory>

#include "engine/Transition.h"

namespace eng {

// Fades the old scene to black over the fade-out time, changes the scene when the elapsed time
// first reaches it, and fades the new scene in over the fade-in time.
class TransitionFade : public Transition {
public:
    TransitionFade(float fadeOutSeconds, float fadeInSeconds);
    void Update() override;

    float GetElapsedSeconds() const { return elapsed_; }

private:
    float fadeOut_;
    float fadeIn_;
    float elapsed_ = 0;
};

std::shared_ptr<TransitionFade> MakeTransitionFade(float fadeOutSeconds, float fadeInSeconds);

}  // namespace eng
