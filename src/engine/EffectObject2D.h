/*
 * Wraps a core effect object: the playing, rotation and priority calls go straight to it, while
 * the wrapper itself holds a shared reference to the effect in use.
 */
#pragma once

#include <memory>

#include "engine/Object2D.h"

namespace eng {

// Plays one loaded effect at its position, scale and angle.
class EffectObject2D : public Object2D {
public:
    EffectObject2D();

    core::EffectObject2D* GetCoreEffectObject() const { return core_; }

    // Null until SetEffect has been given an effect.
    const std::shared_ptr<core::Effect>& GetEffect() const { return effect_; }
    void SetEffect(std::shared_ptr<core::Effect> effect);
    int32_t Play() { return core_->Play(); }
    void Stop() { core_->Stop(); }
    // Stops the emitters; particles already emitted live on.
    void StopRoot() { core_->StopRoot(); }
    bool GetIsPlaying() const { return core_->GetIsPlaying(); }
    void SetSyncEffects(bool follow) { core_->SetSyncEffects(follow); }
    void SetEffectRotationX(float degrees) { core_->SetEffectRotationX(degrees); }
    void SetEffectRotationY(float degrees) { core_->SetEffectRotationY(degrees); }
    int32_t GetDrawingPriority() const { return core_->GetDrawingPriority(); }
    void SetDrawingPriority(int32_t priority) { core_->SetDrawingPriority(priority); }

private:
    // The public constructor delegates here, so the base and core_ refer to the same core object.
    explicit EffectObject2D(const std::shared_ptr<core::EffectObject2D>& coreObject);

    // A plain pointer that this class does not free; the shared one went to the base.
    core::EffectObject2D* core_;
    // The core is handed only a raw pointer, so this reference keeps the effect alive until
    // another replaces it.
    std::shared_ptr<core::Effect> effect_;
};

}  // namespace eng
