/*
 * Creates the core effect object through the engine's factory and connects it with the effect it
 * is to show.
 */
#include "engine/EffectObject2D.h"

#include "engine/Engine.h"

namespace eng {

EffectObject2D::EffectObject2D() : EffectObject2D(Engine::Adopt(Engine::RequireFactory().CreateEffectObject2D())) {}

EffectObject2D::EffectObject2D(const std::shared_ptr<core::EffectObject2D>& coreObject) : Object2D(coreObject), core_(coreObject.get()) {}

void EffectObject2D::SetEffect(std::shared_ptr<core::Effect> effect)
{
    // The core gets the new pointer before the assignment below can release the old effect.
    core_->SetEffect(effect.get());
    effect_ = std::move(effect);
}

}  // namespace eng
