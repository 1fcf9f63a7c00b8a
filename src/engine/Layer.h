#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/IImmediatelyDisposable.h"
#include "engine/InputPass.h"
#include "engine/core/Objects.h"

namespace eng {

class Scene;

enum class LayerType : int32_t { Layer2D = 0 };

// One plane of a scene. It updates as often as its update frequency asks (1.0: once a frame, 0.5:
// every second frame, 2.0: twice; a fraction carries over) and is drawn by its core layer.
class Layer : public IImmediatelyDisposable {
public:
    explicit Layer(std::shared_ptr<core::Layer2D> coreLayer);

    // The update-frequency step, called by the scene every frame.
    virtual void Update();
    // Counted at once as a change of what is on screen (see Engine::GetScreenChangeCount).
    void Dispose() override;
    // At the commit of its disposal: OnRelease, its objects' disposal queued, out of its scene.
    void DisposeImmediately() override;

    virtual void SetScene(const std::shared_ptr<Scene>& scene);
    std::shared_ptr<Scene> GetScene() const { return scene_.lock(); }
    bool HasScene() const { return !scene_.expired(); }
    virtual LayerType GetLayerType() const = 0;
    virtual int32_t GetObjectCount() const = 0;

    virtual void BeginUpdating() = 0;
    virtual void EndUpdating() = 0;
    virtual void DrawObjects() = 0;
    virtual void RaiseOnAdded() = 0;
    virtual void RaiseOnRemoved() = 0;

    bool GetIsAlive() const { return alive_; }
    bool GetIsUpdated() const { return updated_; }
    void SetIsUpdated(bool updated) { updated_ = updated; }
    bool GetIsDrawn() const { return drawn_; }
    void SetIsDrawn(bool drawn) { drawn_ = drawn; }
    int32_t GetUpdatePriority() const { return updatePriority_; }
    void SetUpdatePriority(int32_t priority) { updatePriority_ = priority; }
    float GetUpdateFrequency() const { return updateFrequency_; }
    void SetUpdateFrequency(float frequency) { updateFrequency_ = frequency; }
    const std::u16string& GetName() const { return name_; }
    void SetName(std::u16string name) { name_ = std::move(name); }
    int32_t GetDrawingPriority() const { return coreLayer_->GetDrawingPriority(); }
    void SetDrawingPriority(int32_t priority) { coreLayer_->SetDrawingPriority(priority); }
    // The quality switch: smooth (true) or sharp (false) scaling of the layer's sprites.
    bool GetQuality() const { return coreLayer_->GetQuality(); }
    void SetQuality(bool high) { coreLayer_->SetQuality(high); }
    core::Layer2D* GetCoreLayer() const { return coreLayer_.get(); }

protected:
    // This layer's pass to the player's input (see InputPass).
    InputPass GetInputPass() const { return InputPass(this); }

    virtual void DisposeObjects() = 0;
    virtual void UpdateObjects() = 0;

    virtual void SetUp() {}
    virtual void OnRemoved() {}
    virtual void UpdateBeforeObjects() {}
    virtual void UpdateAfterObjects() {}
    virtual void DrawExtra() {}
    virtual void OnRelease() {}

    bool updatedThisFrame_ = false;

private:
    std::shared_ptr<core::Layer2D> coreLayer_;
    std::weak_ptr<Scene> scene_;
    bool updated_ = true;
    bool drawn_ = true;
    bool alive_ = true;
    int32_t updatePriority_ = 0;
    float updateFrequency_ = 1.0f;
    float accumulator_ = 0;
    std::u16string name_ = u"Layer";
};

}  // namespace eng
