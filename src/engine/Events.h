/*
 * Declares one record type per kind of deferred change: scene switches, layers, objects,
 * components, parent links and disposal. A record stores its arguments at the request and applies
 * them in Commit, which Engine::CommitEvents calls in queue order. The object and component
 * records are templates, so their Commit bodies stand here.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/ICommitable.h"
#include "engine/IImmediatelyDisposable.h"

// The change records of the commit queue. Each holds shared references to what it names, so
// whatever it names lives until the record is committed or dropped.

namespace eng {

class Scene;
class Layer;
class Object2D;
class Transition;
// A declaration is enough for the shared pointer below; code that instantiates
// EventToManageObject's Commit needs the full definition.
template <typename TObject>
class ObjectManager;

enum class ManageKind : int32_t { Add = 0, Remove = 1 };
enum class FamilyKind : int32_t { Link = 0, Unlink = 1 };

// A null transition_ selects the change without a fade, and a null next_ asks for a change to no
// scene.
class EventToChangeScene : public ICommitable {
public:
    EventToChangeScene(std::shared_ptr<Scene> next, std::shared_ptr<Transition> transition, bool autoDispose);
    void Commit() override;

private:
    std::shared_ptr<Scene> next_;
    std::shared_ptr<Transition> transition_;
    bool autoDispose_;
};

class EventToManageLayer : public ICommitable {
public:
    EventToManageLayer(std::shared_ptr<Scene> scene, std::shared_ptr<Layer> layer, ManageKind kind, bool raiseHooks);
    void Commit() override;

private:
    std::shared_ptr<Scene> scene_;
    std::shared_ptr<Layer> layer_;
    ManageKind kind_;
    // Handed through to the scene, so the requester decides whether the add or remove hooks run.
    bool raiseHooks_;
};

// Passes the change to the manager without checking whether the object is still alive, unlike
// EventToManageLayer, which first checks its scene.
template <typename TObject>
class EventToManageObject : public ICommitable {
public:
    EventToManageObject(std::shared_ptr<ObjectManager<TObject>> manager, std::shared_ptr<TObject> object,
                        ManageKind kind, bool raiseHooks)
        : manager_(std::move(manager)), object_(std::move(object)), kind_(kind), raiseHooks_(raiseHooks)
    {
    }
    void Commit() override
    {
        if (kind_ == ManageKind::Add) {
            manager_->AddImmediately(object_, raiseHooks_);
        } else if (kind_ == ManageKind::Remove) {
            manager_->RemoveImmediately(object_, raiseHooks_);
        }
    }

private:
    std::shared_ptr<ObjectManager<TObject>> manager_;
    std::shared_ptr<TObject> object_;
    ManageKind kind_;
    bool raiseHooks_;
};

// Adding uses both component and key, while removal goes by the key alone. The manager type has to
// offer AddImmediately(component, key) and RemoveImmediately(key).
template <typename TManager, typename TComponent>
class EventToManageComponent : public ICommitable {
public:
    EventToManageComponent(std::shared_ptr<TManager> manager, std::shared_ptr<TComponent> component,
                           std::u16string key, ManageKind kind)
        : manager_(std::move(manager)), component_(std::move(component)), key_(std::move(key)), kind_(kind)
    {
    }
    void Commit() override
    {
        if (kind_ == ManageKind::Add) {
            manager_->AddImmediately(component_, key_);
        } else if (kind_ == ManageKind::Remove) {
            manager_->RemoveImmediately(key_);
        }
    }

private:
    std::shared_ptr<TManager> manager_;
    std::shared_ptr<TComponent> component_;
    // Held by value, so the key stays valid until the commit whatever the caller does with its own
    // string.
    std::u16string key_;
    ManageKind kind_;
};

// Holds both parent and child, so neither can be destroyed between the request and the commit.
class EventToManageFamilyship2D : public ICommitable {
public:
    EventToManageFamilyship2D(std::shared_ptr<Object2D> parent, std::shared_ptr<Object2D> child, int32_t mode,
                              int32_t secondMode, FamilyKind kind);
    void Commit() override;

private:
    std::shared_ptr<Object2D> parent_;
    std::shared_ptr<Object2D> child_;
    int32_t mode_;
    int32_t secondMode_;
    FamilyKind kind_;
};

// Two Dispose calls in one frame queue two of these, and both are committed. DisposeImmediately
// therefore has to bear a second call, as Layer does with its alive flag.
class EventToDisposeContent : public ICommitable {
public:
    explicit EventToDisposeContent(std::shared_ptr<IImmediatelyDisposable> target) : target_(std::move(target)) {}
    void Commit() override { target_->DisposeImmediately(); }

private:
    std::shared_ptr<IImmediatelyDisposable> target_;
};

}  // namespace eng
