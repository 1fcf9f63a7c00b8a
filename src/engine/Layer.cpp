/*
 * Paces a layer's updates by its frequency and takes it through disposal. The derived class
 * supplies the object handling, and the scene link is weak, so a layer does not keep its scene
 * alive.
 */
#include "engine/Layer.h"

#include "engine/Engine.h"
#include "engine/Scene.h"

namespace eng {

Layer::Layer(std::shared_ptr<core::Layer2D> coreLayer) : coreLayer_(std::move(coreLayer)) {}

void Layer::Update()
{
    // A paused layer gains no time, so it does not catch up on missed steps when it resumes.
    if (!alive_ || !updatedThisFrame_) {
        return;
    }
    coreLayer_->BeginMeasuringUpdateTime();
    accumulator_ += updateFrequency_;
    // At frequency 2.5 the first frame runs two steps and carries 0.5; the second reaches 3.0 and
    // runs three.
    while (accumulator_ >= 1.0f) {
        UpdateBeforeObjects();
        UpdateObjects();
        UpdateAfterObjects();
        accumulator_ -= 1.0f;
    }
    coreLayer_->EndMeasuringUpdateTime();
}

void Layer::Dispose()
{
    // A layer outside any scene is not on screen, so its disposal is not counted.
    if (HasScene()) {
        Engine::CountScreenChange();
    }
    IImmediatelyDisposable::Dispose();
}

void Layer::DisposeImmediately()
{
    if (!alive_) {
        return;
    }
    // Cleared first, so a repeated disposal stops at the check above, even one made from
    // OnRelease.
    alive_ = false;
    OnRelease();
    DisposeObjects();
    // Removal passes false for the hooks, so the scene is asked not to raise them for a disposed
    // layer.
    if (const auto scene = GetScene()) {
        scene->RemoveLayerImmediately(SharedAs<Layer>(), false);
    }
}

void Layer::SetScene(const std::shared_ptr<Scene>& scene)
{
    scene_ = scene;
}

}  // namespace eng
