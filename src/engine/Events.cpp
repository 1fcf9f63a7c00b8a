/*
 * Carries out queued changes when the engine commits them, by calling the immediate counterpart on
 * the scene, layer or object concerned. Dispose is the entry to that queue for disposable objects:
 * it wraps the object in a record and pushes it. Since time passes between request and commit, a
 * record may find that its target has changed meanwhile.
 */
#include "engine/Events.h"

#include "engine/Engine.h"
#include "engine/Layer.h"
#include "engine/Object2D.h"
#include "engine/Scene.h"
#include "engine/Transition.h"

namespace eng {

EventToChangeScene::EventToChangeScene(std::shared_ptr<Scene> next, std::shared_ptr<Transition> transition,
                                       bool autoDispose)
    : next_(std::move(next)), transition_(std::move(transition)), autoDispose_(autoDispose)
{
}

void EventToChangeScene::Commit()
{
    Engine::StartSceneChange(next_, transition_, autoDispose_);
}

EventToManageLayer::EventToManageLayer(std::shared_ptr<Scene> scene, std::shared_ptr<Layer> layer, ManageKind kind,
                                       bool raiseHooks)
    : scene_(std::move(scene)), layer_(std::move(layer)), kind_(kind), raiseHooks_(raiseHooks)
{
}

void EventToManageLayer::Commit()
{
    // The scene may have been disposed after the request. If its disposal is queued ahead of a
    // layer's addition, the scene is dead when this record's turn comes and the layer is not
    // added.
    if (!scene_->GetIsAlive()) {
        return;
    }
    if (kind_ == ManageKind::Add) {
        scene_->AddLayerImmediately(layer_, raiseHooks_);
    } else if (kind_ == ManageKind::Remove) {
        scene_->RemoveLayerImmediately(layer_, raiseHooks_);
    }
}

EventToManageFamilyship2D::EventToManageFamilyship2D(std::shared_ptr<Object2D> parent, std::shared_ptr<Object2D> child,
                                                     int32_t mode, int32_t secondMode, FamilyKind kind)
    : parent_(std::move(parent)), child_(std::move(child)), mode_(mode), secondMode_(secondMode), kind_(kind)
{
}

void EventToManageFamilyship2D::Commit()
{
    if (kind_ == FamilyKind::Link) {
        // The two modes matter only for linking; unlinking needs just the child.
        parent_->AddChildImmediately(child_, mode_, secondMode_);
    } else if (kind_ == FamilyKind::Unlink) {
        parent_->RemoveChildImmediately(child_);
    }
}

// One that is already being released (its last owner gone) has nothing left to dispose.
void IImmediatelyDisposable::Dispose()
{
    // lock() gives null where shared_from_this() would throw for an object without a living owner.
    if (auto self = weak_from_this().lock()) {
        Engine::PushEvent(std::make_shared<EventToDisposeContent>(std::move(self)));
    }
}

}  // namespace eng
