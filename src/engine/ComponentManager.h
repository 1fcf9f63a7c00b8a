#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/EngineAssert.h"
#include "engine/Events.h"

namespace eng {

// The components of one scene, layer or 2D object, by key. Additions are queued; the owner
// visits its active components in key order (UTF-16 code units).
template <typename TComponent>
class ComponentManager : public std::enable_shared_from_this<ComponentManager<TComponent>> {
public:
    using Owner = typename TComponent::Owner;

    explicit ComponentManager(Owner* owner) : owner_(owner) {}

    // Queues the addition under `key`; at the commit it replaces what is stored there.
    void Add(const std::shared_ptr<TComponent>& component, const std::u16string& key)
    {
        ENG_ASSERT(component != nullptr, "nullptrをコンポーネントとして追加することはできません。");
        Engine::PushEvent(std::make_shared<EventToManageComponent<ComponentManager, TComponent>>(
            this->shared_from_this(), component, key, ManageKind::Add));
    }

    void AddImmediately(const std::shared_ptr<TComponent>& component, const std::u16string& key)
    {
        components_[key] = component;
        if (owner_ != nullptr) {
            component->owner_ = std::static_pointer_cast<Owner>(owner_->weak_from_this().lock());
        }
        component->key_ = key;
    }

    // Takes the component under `key` out; with `expected`, only when that is the one stored.
    void RemoveImmediately(const std::u16string& key, const Component<Owner>* expected = nullptr)
    {
        const auto found = components_.find(key);
        if (found == components_.end() || (expected != nullptr && static_cast<const Component<Owner>*>(found->second.get()) != expected)) {
            return;
        }
        const std::shared_ptr<TComponent> component = std::move(found->second);
        components_.erase(found);
        component->owner_.reset();
        component->key_.clear();
    }

    std::shared_ptr<TComponent> Get(const std::u16string& key) const
    {
        const auto found = components_.find(key);
        return found == components_.end() ? nullptr : found->second;
    }

    size_t GetCount() const { return components_.size(); }

    // Calls `hook` on every active component, in key order.
    template <typename Hook>
    void ForEachActive(Hook&& hook) const
    {
        for (const auto& [key, component] : components_) {
            if (component->GetIsActive()) {
                hook(*component);
            }
        }
    }

    // The owner is going away: components added later get no owner.
    void DetachOwner() { owner_ = nullptr; }

private:
    Owner* owner_;
    std::map<std::u16string, std::shared_ptr<TComponent>> components_;
};

}  // namespace eng
