#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/EffectObject2D.h"

namespace eng {
class Layer2D;
}

namespace Kw::Game {

// A particle effect shown once at a point or kept alive on a unit: the object every view uses for
// its one-shot effects, and the base of the status-effect looks. It starts playing at its first
// update, removes itself when it has played out, and a looping one plays until its owner sets
// `stopRequested` and its last particles have died.
class Effect : public eng::EffectObject2D {
public:
    explicit Effect(std::u16string_view path, std::u16string_view sound = {}, bool ground = false);

    const std::u16string& GetPath() const { return path_; }
    const std::u16string& GetSound() const { return sound_; }
    bool IsStarted() const { return started_; }

    // The direction the effect is turned to, in degrees (see EffectFacingDegrees).
    float facingAngle = 0.0f;
    // A ground effect lies under every unit (priority 2053).
    bool ground = false;
    // Stops the emitters; particles already emitted finish.
    bool stopRequested = false;

protected:
    // Added to a layer: loads the effect, turns it, joins the layer when it keeps effects, takes
    // its priority and plays its sound.
    void SetUp() override;
    void OnUpdate() override;
    void OnRemoved() override;
    void OnRelease() override;

private:
    void Turn();
    void LeaveHost();

    std::u16string path_;
    std::u16string sound_;
    bool started_ = false;
    std::weak_ptr<eng::Layer2D> host_;
};

// A new effect view of `path`; the caller places, scales and adds it.
std::shared_ptr<Effect> MakeEffectView(std::u16string_view path);

}  // namespace Kw::Game
