#include "engine/core/impl/SceneImpl.h"

#include <algorithm>

namespace eng::core {

void SceneImpl::AddLayer(Layer2D* layer)
{
    if (layer != nullptr && std::none_of(layers_.begin(), layers_.end(), [&](const auto& l) { return l.Get() == layer; })) {
        layers_.push_back(Ref<Layer2D>::Share(layer));
    }
}

void SceneImpl::RemoveLayer(Layer2D* layer)
{
    std::erase_if(prepared_, [&](Layer2DImpl* l) { return l == layer; });
    std::erase_if(layers_, [&](const auto& l) { return l.Get() == layer; });
}

void SceneImpl::PrepareLayer(Layer2D* layer)
{
    // Only the scene's own layers are drawn.
    if (std::any_of(layers_.begin(), layers_.end(), [&](const auto& l) { return l.Get() == layer; })) {
        prepared_.push_back(static_cast<Layer2DImpl*>(layer));
    }
}

// The frame is refilled in place unless someone still holds the last one.
void SceneImpl::EndDrawing()
{
    if (frame_.use_count() > 1) {
        frame_ = std::make_shared<SceneFrame>();
    }
    frame_->layers.resize(prepared_.size());
    for (size_t i = 0; i < prepared_.size(); ++i) {
        prepared_[i]->ExchangeFrame(frame_->layers[i]);
    }
    prepared_.clear();
}

}  // namespace eng::core
