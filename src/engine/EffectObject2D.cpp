#include "engine/EffectObject2D.h"

#include "engine/Engine.h"

namespace eng {

EffectObject2D::EffectObject2D() : core_(Engine::Adopt(Engine::RequireFactory().CreateEffectObject2D())) {}

void EffectObject2D::SetEffect(std::shared_ptr<core::Effect> effect)
{
    core_->SetEffect(effect.get());
    effect_ = std::move(effect);
}

}  // namespace eng
