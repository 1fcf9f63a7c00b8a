#include "model/client/Charactor.h"
#include "model/client/Object.h"
#include "model/client/World.h"
#include "rts/Assert.h"

namespace KwM::Game {

World::Field::Field(World& world) : world(world) {}

World::Field::~Field()
{
    for (const auto& group : groups) {
        for (size_t i = 0; i < group.size(); ++i) {
            if (group[i]) Remove(group[i].get());
        }
    }
    // Pending entries hold their objects' references; bodies go before the RTS world.
    pending.clear();
    stageBodies.clear();
}

bool World::Field::Add(Object* object)
{
    if (object == nullptr) return false;
    // Mirrors of characters carry the server's id; the client never assigns one.
    const ObjectType type = object->GetObjectType();
    if (type == kObjectHeroine || type == kObjectEnemy) KW_ASSERT(static_cast<Charactor*>(object)->objectId != -1);
    if (depth > 0) {
        pending.push_back({ReferencePtr<Object>::Share(object), kAdd});
        return true;
    }
    ++depth;
    if (!object->CanAdd(world)) {
        --depth;
        return false;
    }
    Insert(*object);
    object->CreateBody();
    if (world.callbacks.objectAdded) world.callbacks.objectAdded(*object);
    --depth;
    FlushPending();
    return true;
}

void World::Field::Insert(Object& object)
{
    const int32_t slot = groups.Insert(object.GetObjectType(), object);
    object.AttachTo(world, slot);
}

void World::Field::Remove(Object* object)
{
    if (object == nullptr) return;
    // During a pass the removal waits even for an object whose addition waits too, so that both
    // apply in the order they were asked for.
    if (depth > 0) {
        pending.push_back({ReferencePtr<Object>::Share(object), kRemove});
        return;
    }
    if (object->GetWorld() == nullptr || object->GetIndex() == -1) return;
    // The object's reference on the world may be the last one; the field is part of the world.
    const auto keepWorld = ReferencePtr<World>::Share(&world);
    ++depth;
    Erase(*object);
    --depth;
    FlushPending();
}

void World::Field::Erase(Object& object)
{
    const ObjectType type = object.GetObjectType();
    const int32_t slot = object.GetIndex();
    object.DestroyBody();
    // The field's reference moves here so that the object outlives its detaching and the report.
    const ReferencePtr<Object> held = groups.Take(type, slot);
    object.Detach();
    if (world.callbacks.objectRemoved) world.callbacks.objectRemoved(object);
}

void World::Field::UpdateObjects()
{
    ++depth;
    for (const auto& group : groups) {
        // Additions wait for the end of the pass, so the group does not grow under the loop.
        for (const ReferencePtr<Object>& object : group) {
            if (object) object->Update();
        }
    }
    --depth;
    FlushPending();
}

void World::Field::FlushPending()
{
    if (flushing || depth > 0) return;
    flushing = true;
    // Entries appended while flushing run too, so walk by index.
    for (size_t i = 0; i < pending.size(); ++i) {
        Object* object = pending[i].object.get();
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
