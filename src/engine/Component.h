#pragma once

#include <memory>
#include <string>

#include "engine/IImmediatelyDisposable.h"

namespace eng {

template <typename TComponent>
class ComponentManager;

// What every component has: the owner it is attached to (held weakly: a component may outlive
// it), the active flag (only active components get hooks), the alive flag and its key.
template <typename TOwner>
class Component : public IImmediatelyDisposable {
public:
    using Owner = TOwner;

    std::shared_ptr<TOwner> GetOwner() const { return owner_.lock(); }
    bool GetIsActive() const { return active_; }
    void SetIsActive(bool active) { active_ = active; }
    bool GetIsAlive() const { return alive_; }
    const std::u16string& GetKey() const { return key_; }

    // Removes this component from its owner at once. Only this component: if another one was
    // stored under its key since, that one stays.
    void DisposeImmediately() override
    {
        alive_ = false;
        if (const auto owner = owner_.lock()) {
            owner->GetComponentManager()->RemoveImmediately(key_, this);
        }
    }

    virtual void OnUpdate() = 0;

private:
    template <typename>
    friend class ComponentManager;

    std::weak_ptr<TOwner> owner_;
    bool active_ = true;
    bool alive_ = true;
    std::u16string key_;
};

}  // namespace eng
