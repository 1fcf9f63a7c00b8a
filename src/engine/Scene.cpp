/*
 * Keeps a scene's layers in two lists, one sorted for updating and one for drawing, and mirrors
 * them in the core scene. AddLayer only queues an event; the Immediately methods change the lists
 * and the core. Each frame runs the layers in separate passes, and the scene's hooks are raised
 * together with those of its components. Once the scene is disposed, it takes no more layers.
 */
#include "engine/Scene.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/EngineAssert.h"
#include "engine/Events.h"
#include "engine/Layer.h"

namespace eng {

Scene::Scene()
    : coreScene_(Engine::Adopt(Engine::RequireFactory().CreateScene())),
      components_(std::make_shared<ComponentManager<SceneComponent>>(this))
{
}

Scene::~Scene()
{
    // The manager was given a bare `this`, and whoever shares it may keep it longer than the scene
    // lives.
    components_->DetachOwner();
}

void Scene::AddLayer(const std::shared_ptr<Layer>& layer)
{
    ENG_ASSERT(!layer->HasScene(), "追加しようとしたレイヤーは、すでに別のシーンに所属しています。");
    // A scene on its way out (disposed, or released with its last layers) shows nothing more: what
    // its layers still ask for while they go is dropped rather than thrown over the frame's commit.
    const auto self = std::static_pointer_cast<Scene>(weak_from_this().lock());
    if (!self || !alive_) {
        return;
    }
    Engine::PushEvent(std::make_shared<EventToManageLayer>(self, layer, ManageKind::Add, true));
    // Set now and not at the commit, so that adding the same layer again in the meantime trips the
    // assertion above.
    layer->SetScene(self);
    Engine::CountScreenChange();
}

void Scene::AddLayerImmediately(const std::shared_ptr<Layer>& layer, bool raiseHooks)
{
    drawList_.push_back(layer);
    updateList_.push_back(layer);
    coreScene_->AddLayer(layer->GetCoreLayer());
    if (raiseHooks) {
        layer->RaiseOnAdded();
    }
}

void Scene::RemoveLayerImmediately(const std::shared_ptr<Layer>& layer, bool raiseHooks)
{
    // The hook runs while the layer still has its scene and its place in both lists.
    if (raiseHooks) {
        layer->RaiseOnRemoved();
    }
    layer->SetScene(nullptr);
    std::erase(drawList_, layer);
    std::erase(updateList_, layer);
    coreScene_->RemoveLayer(layer->GetCoreLayer());
}

void Scene::UpdateLayers()
{
    // Sorted anew each update, as priorities may have changed. The sort is stable: priorities 5,
    // 0, 5 become 0, 5, 5 with the two fives in their former order.
    std::stable_sort(updateList_.begin(), updateList_.end(), [](const auto& a, const auto& b) {
        return a->GetUpdatePriority() < b->GetUpdatePriority();
    });
    UpdateBeforeLayers();
    // Every layer has begun before the first one updates, and all have updated before the first
    // one ends. The loops walk the list itself, so it must not grow or shrink meanwhile.
    for (const auto& layer : updateList_) {
        layer->BeginUpdating();
    }
    for (const auto& layer : updateList_) {
        layer->Update();
    }
    for (const auto& layer : updateList_) {
        layer->EndUpdating();
    }
    components_->ForEachActive([](SceneComponent& component) { component.OnUpdate(); });
    UpdateAfterLayers();
}

void Scene::DrawLayers()
{
    std::stable_sort(drawList_.begin(), drawList_.end(), [](const auto& a, const auto& b) {
        return a->GetDrawingPriority() < b->GetDrawingPriority();
    });
    for (const auto& layer : drawList_) {
        layer->DrawObjects();
    }
    coreScene_->BeginDrawing();
    // All layers are prepared and begun before any is drawn, and ended only after the last is
    // drawn.
    for (const auto& layer : drawList_) {
        coreScene_->PrepareLayer(layer->GetCoreLayer());
        layer->GetCoreLayer()->BeginDrawing();
    }
    for (const auto& layer : drawList_) {
        layer->GetCoreLayer()->Draw();
    }
    for (const auto& layer : drawList_) {
        layer->GetCoreLayer()->EndDrawing();
    }
    coreScene_->EndDrawing();
}

// The scene's layers are disposed in the same commit pass, after it.
void Scene::DisposeImmediately()
{
    if (!alive_) {
        return;
    }
    // Cleared before the hooks run, so a layer added from OnRelease is dropped and a nested call
    // returns at once.
    alive_ = false;
    OnRelease();
    components_->ForEachActive([](SceneComponent& component) { component.OnSceneDisposed(); });
    for (const auto& layer : updateList_) {
        layer->Dispose();
    }
}

// Calls through member pointers still dispatch virtually, so the overrides of the derived scene
// and of its components run.
void Scene::Raise(void (Scene::*hook)(), void (SceneComponent::*componentHook)())
{
    (this->*hook)();
    components_->ForEachActive([componentHook](SceneComponent& component) { (component.*componentHook)(); });
}

void Scene::RaiseSetUp()
{
    Raise(&Scene::SetUp, &SceneComponent::OnSceneSetUp);
}

void Scene::RaiseOnActivated()
{
    Raise(&Scene::OnActivated, &SceneComponent::OnSceneActivated);
}

void Scene::RaiseOnChangeFinished()
{
    Raise(&Scene::OnChangeFinished, &SceneComponent::OnSceneChangeFinished);
}

void Scene::RaiseOnChangeStarted()
{
    Raise(&Scene::OnChangeStarted, &SceneComponent::OnSceneChangeStarted);
}

void Scene::RaiseOnDeactivated()
{
    Raise(&Scene::OnDeactivated, &SceneComponent::OnSceneDeactivated);
}

void Scene::RaiseOnLeave()
{
    Raise(&Scene::OnLeave, &SceneComponent::OnSceneLeft);
}

}  // namespace eng
