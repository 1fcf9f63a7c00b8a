#pragma once

#include <memory>
#include <vector>

#include "engine/ComponentManager.h"
#include "engine/IImmediatelyDisposable.h"
#include "engine/SceneComponent.h"
#include "engine/core/Objects.h"

namespace eng {

class Layer;

// One screen of the game. Game scenes derive from it and override its hooks; the engine raises
// them as a scene change goes on (see Engine and SceneTransitionState).
class Scene : public IImmediatelyDisposable {
public:
    Scene();
    ~Scene() override;

    // Queues the layer's addition; the layer belongs to this scene from now on.
    void AddLayer(const std::shared_ptr<Layer>& layer);
    void AddLayerImmediately(const std::shared_ptr<Layer>& layer, bool raiseHooks);
    void RemoveLayerImmediately(const std::shared_ptr<Layer>& layer, bool raiseHooks);

    void UpdateLayers();
    void DrawLayers();
    void DisposeImmediately() override;

    bool GetIsAlive() const { return alive_; }
    // The layers in update order (as of the last update).
    const std::vector<std::shared_ptr<Layer>>& GetLayers() const { return updateList_; }
    core::Scene* GetCoreScene() const { return coreScene_.get(); }

    const std::shared_ptr<ComponentManager<SceneComponent>>& GetComponentManager() const { return components_; }
    void AddComponent(const std::shared_ptr<SceneComponent>& component, const std::u16string& key)
    {
        components_->Add(component, key);
    }

    // The hooks, each followed by the same hook of the active scene components.
    void RaiseSetUp();
    void RaiseOnActivated();
    void RaiseOnChangeFinished();
    void RaiseOnChangeStarted();
    void RaiseOnDeactivated();
    void RaiseOnLeave();

protected:
    virtual void SetUp() {}
    virtual void OnActivated() {}
    virtual void OnChangeFinished() {}
    virtual void OnChangeStarted() {}
    virtual void OnDeactivated() {}
    virtual void OnLeave() {}
    virtual void OnRelease() {}
    virtual void UpdateBeforeLayers() {}
    virtual void UpdateAfterLayers() {}

private:
    void Raise(void (Scene::*hook)(), void (SceneComponent::*componentHook)());

    std::shared_ptr<core::Scene> coreScene_;
    std::vector<std::shared_ptr<Layer>> drawList_;
    std::vector<std::shared_ptr<Layer>> updateList_;
    std::shared_ptr<ComponentManager<SceneComponent>> components_;
    bool alive_ = true;
};

}  // namespace eng
