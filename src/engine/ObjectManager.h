#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/EngineAssert.h"
#include "engine/Events.h"

namespace eng {

// The face of a layer that its object manager sees.
template <typename TObject>
class IObjectRegisterable {
public:
    virtual ~IObjectRegisterable() = default;
    virtual bool IsRegisterableAlive() const = 0;
    virtual void RegisterObject(TObject& object) = 0;    // the object's layer becomes this one
    virtual void UnregisterObject(TObject& object) = 0;  // the object's layer becomes none
    virtual void AddToCore(TObject& object) = 0;
    virtual void RemoveFromCore(TObject& object) = 0;
};

// The objects of one layer by update priority; within one priority in the order their additions
// were committed. Additions and removals are queued and take effect at the commit. A removed
// object leaves a hole that later compaction closes, so removal does not shift the list.
template <typename TObject>
class ObjectManager : public std::enable_shared_from_this<ObjectManager<TObject>> {
public:
    explicit ObjectManager(IObjectRegisterable<TObject>* owner) : owner_(owner) {}
    // Objects that outlive their manager are filed nowhere.
    ~ObjectManager()
    {
        ForEach([this](TObject& object) {
            if (object.slot_.manager == this) {
                object.slot_ = {};
            }
        });
    }
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    void Add(const std::shared_ptr<TObject>& object)
    {
        ENG_ASSERT(!object->HasLayer(), "追加しようとしたオブジェクトは、すでに別のレイヤーに所属しています。");
        Push(object, ManageKind::Add);
        owner_->RegisterObject(*object);
    }

    void Remove(const std::shared_ptr<TObject>& object) { Push(object, ManageKind::Remove); }

    void AddImmediately(const std::shared_ptr<TObject>& object, bool raiseHooks)
    {
        if (!OwnerAlive()) {
            return;
        }
        auto& list = lists_[object->GetUpdatePriority()];
        object->slot_ = {this, object->GetUpdatePriority(), list.size()};
        list.push_back(object);
        ++count_;
        if (!object->HasLayer()) {
            owner_->RegisterObject(*object);
        }
        owner_->AddToCore(*object);
        if (raiseHooks) {
            object->RaiseOnAdded();
        }
    }

    // An object that is not in this manager is left alone.
    void RemoveImmediately(const std::shared_ptr<TObject>& object, bool raiseHooks)
    {
        if (!OwnerAlive() || object->slot_.manager != this) {
            return;
        }
        if (object->HasLayer()) {
            owner_->UnregisterObject(*object);
        }
        if (raiseHooks) {
            object->RaiseOnRemoved();
        }
        owner_->RemoveFromCore(*object);
        const auto slot = object->slot_;
        object->slot_ = {};
        lists_[slot.priority][slot.index] = nullptr;
        --count_;
        ++holes_;
        if (holes_ > count_ + kHolesKept && iterating_ == 0) {
            Compact();
        }
    }

    // Files the object anew after its update priority changed (no hooks).
    void Refile(const std::shared_ptr<TObject>& object)
    {
        RemoveImmediately(object, false);
        AddImmediately(object, false);
    }

    void UpdateObjects()
    {
        ForEach([](TObject& object) { object.Update(); });
    }

    // Calls `visit` for every object in update order.
    template <typename Visit>
    void ForEach(Visit&& visit)
    {
        ++iterating_;
        for (auto& [priority, list] : lists_) {
            for (size_t i = 0; i < list.size(); ++i) {
                if (TObject* object = list[i].get()) {
                    visit(*object);
                }
            }
        }
        --iterating_;
    }

    // Every object in update order, as a new list (or into `out`, cleared first).
    void GetObjects(std::vector<std::shared_ptr<TObject>>& out) const
    {
        out.clear();
        out.reserve(count_);
        for (const auto& [priority, list] : lists_) {
            for (const auto& object : list) {
                if (object) {
                    out.push_back(object);
                }
            }
        }
    }
    std::vector<std::shared_ptr<TObject>> GetObjects() const
    {
        std::vector<std::shared_ptr<TObject>> objects;
        GetObjects(objects);
        return objects;
    }

    void DisposeObjects()
    {
        for (const auto& object : GetObjects()) {
            object->Dispose();
        }
    }

    int32_t GetCount() const { return static_cast<int32_t>(count_); }

    void DetachOwner() { owner_ = nullptr; }

private:
    static constexpr size_t kHolesKept = 32;

    bool OwnerAlive() const { return owner_ != nullptr && owner_->IsRegisterableAlive(); }

    void Push(const std::shared_ptr<TObject>& object, ManageKind kind)
    {
        Engine::PushEvent(
            std::make_shared<EventToManageObject<TObject>>(this->shared_from_this(), object, kind, true));
    }

    void Compact()
    {
        for (auto& [priority, list] : lists_) {
            std::erase(list, nullptr);
            for (size_t i = 0; i < list.size(); ++i) {
                list[i]->slot_.index = i;
            }
        }
        holes_ = 0;
    }

    IObjectRegisterable<TObject>* owner_;
    std::map<int32_t, std::vector<std::shared_ptr<TObject>>> lists_;
    size_t count_ = 0;
    size_t holes_ = 0;
    int iterating_ = 0;
};

}  // namespace eng
