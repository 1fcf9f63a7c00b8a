#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "model/common/CollisionGroups.h"
#include "model/common/ObjectGroups.h"
#include "model/common/ObjectType.h"
#include "model/common/ReferenceObject.h"
#include "rts/RTSObject.h"
#include "rts/World.h"

namespace KwM::Game {

// The middle of a tile along one axis, in model units, for a world's tile size.
constexpr float TileCentre(int32_t tile, float tileSize)
{
    return tile * tileSize + tileSize / 2.0f;
}

// The object store of one field, shared by the server and the client world. While a pass over its
// objects runs (the iteration depth is above 0), additions and removals are queued and applied
// after the pass in request order. The field of each world (Derived) adds its own steps:
// Admit(object) before an addition is taken or queued, Added(object) after the object is in with
// its body, Removed(object) after it left.
template <class Derived, class WorldT, class ObjectT>
class FieldStore {
public:
    explicit FieldStore(WorldT& world) : world(world) {}
    FieldStore(const FieldStore&) = delete;
    FieldStore& operator=(const FieldStore&) = delete;

    bool Add(ObjectT* object);
    void Remove(ObjectT* object);
    void FlushPending();
    // A pass by hand: what is added or removed until its end waits for it.
    void BeginPass() { ++depth; }
    void EndPass()
    {
        --depth;
        FlushPending();
    }

    const std::vector<ReferencePtr<ObjectT>>& Group(ObjectType type) const { return groups[type]; }
    // The objects of the type standing in the field (a group keeps the emptied slots of those that left).
    size_t LiveCount(ObjectType type) const
    {
        return static_cast<size_t>(std::count_if(groups[type].begin(), groups[type].end(), [](const auto& object) { return static_cast<bool>(object); }));
    }
    RTS::World& GetRTSWorld() const { return *rts; }
    bool IsInPass() const { return depth > 0; }
    size_t PendingCount() const { return pending.size(); }
    size_t StageBodyCount() const { return stageBodies.size(); }

    WorldT& world;

protected:
    // The field of each world removes its objects first, while it is whole.
    ~FieldStore()
    {
        // Pending entries hold their objects' references; bodies go before the RTS world.
        pending.clear();
        stageBodies.clear();
    }

    void RemoveAll();
    // A square body of the stage, a tile in size, centred at (x, y); the field keeps it.
    void AddStageBody(float x, float y, float tileSize, const BodyBits& kind);

    // Declared first so that it goes last: every body and object refers to it.
    RTS::WorldHandle rts;
    std::vector<RTS::BodyHandle> stageBodies;  // walls, obstacles and the border
    ObjectGroups<ObjectT> groups;

private:
    enum Operation : uint8_t { kAdd, kRemove };
    struct Change {
        ReferencePtr<ObjectT> object;
        Operation operation;
    };

    Derived& Self() { return static_cast<Derived&>(*this); }
    void Erase(ObjectT& object);

    int32_t depth = 0;
    bool flushing = false;
    std::vector<Change> pending;
};

template <class Derived, class WorldT, class ObjectT>
bool FieldStore<Derived, WorldT, ObjectT>::Add(ObjectT* object)
{
    if (object == nullptr) return false;
    Self().Admit(*object);
    if (depth > 0) {
        pending.push_back({ReferencePtr<ObjectT>::Share(object), kAdd});
        return true;
    }
    BeginPass();
    if (!object->CanAdd(world)) {
        --depth;
        return false;
    }
    const int32_t slot = groups.Insert(object->GetObjectType(), *object);
    object->AttachTo(world, slot);
    object->CreateBody();
    Self().Added(*object);
    EndPass();
    return true;
}

template <class Derived, class WorldT, class ObjectT>
void FieldStore<Derived, WorldT, ObjectT>::Remove(ObjectT* object)
{
    if (object == nullptr) return;
    // During a pass the removal waits even for an object whose addition waits too, so that both
    // apply in the order they were asked for.
    if (depth > 0) {
        pending.push_back({ReferencePtr<ObjectT>::Share(object), kRemove});
        return;
    }
    if (object->GetWorld() == nullptr || object->GetIndex() == -1) return;
    // The object's reference on the world may be the last one; the field is part of the world.
    const auto keepWorld = ReferencePtr<WorldT>::Share(&world);
    BeginPass();
    Erase(*object);
    EndPass();
}

template <class Derived, class WorldT, class ObjectT>
void FieldStore<Derived, WorldT, ObjectT>::Erase(ObjectT& object)
{
    const ObjectType type = object.GetObjectType();
    const int32_t slot = object.GetIndex();
    object.DestroyBody();
    // The field's reference moves here so that the object outlives its detaching and the report.
    const ReferencePtr<ObjectT> held = groups.Take(type, slot);
    object.Detach();
    Self().Removed(object);
}

template <class Derived, class WorldT, class ObjectT>
void FieldStore<Derived, WorldT, ObjectT>::RemoveAll()
{
    for (const auto& group : groups) {
        for (size_t i = 0; i < group.size(); ++i) {
            if (group[i]) Remove(group[i].get());
        }
    }
}

template <class Derived, class WorldT, class ObjectT>
void FieldStore<Derived, WorldT, ObjectT>::AddStageBody(float x, float y, float tileSize, const BodyBits& kind)
{
    RTS::RTSObject* body = new RTS::RTSObject(*rts, x, y);
    stageBodies.emplace_back(body);
    body->SetCollisionRectangle(tileSize);
    body->SetCollisionCategory(kind.category);
    body->SetCollisionMask(kind.mask);
    body->SetFieldMask(kind.layerMask);
    body->SetInWorld(true);
    body->Activate();
}

template <class Derived, class WorldT, class ObjectT>
void FieldStore<Derived, WorldT, ObjectT>::FlushPending()
{
    if (flushing || depth > 0) return;
    flushing = true;
    // Entries appended while flushing run too, so walk by index.
    for (size_t i = 0; i < pending.size(); ++i) {
        ObjectT* object = pending[i].object.get();
        if (pending[i].operation == kAdd) {
            Add(object);
        } else {
            Remove(object);
        }
    }
    pending.clear();
    flushing = false;
}

}  // namespace KwM::Game
