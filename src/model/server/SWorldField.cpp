#include "model/server/SObject.h"
#include "model/server/SWorld.h"
#include "rts/Assert.h"

namespace KwM::Game {

SWorld::Field::Field(SWorld& world) : world(world) {}

SWorld::Field::~Field()
{
    RemoveAll();
    // Pending entries hold their objects' references; bodies go before the RTS world.
    pending.clear();
    stageBodies.clear();
}

void SWorld::Field::RemoveAll()
{
    for (const auto& group : groups) {
        for (size_t i = 0; i < group.size(); ++i) {
            if (group[i]) Remove(group[i].get());
        }
    }
}

bool SWorld::Field::Add(SObject* object)
{
    if (object == nullptr) return false;
    object->fieldNumber = index;
    if (object->objectId == -1) object->objectId = world.nextObjectId++;
    if (depth > 0) {
        pending.push_back({ReferencePtr<SObject>::Share(object), kAdd});
        return true;
    }
    ++depth;
    if (!object->CanAdd(world)) {
        --depth;
        return false;
    }
    Insert(*object);
    object->CreateBody();
    --depth;
    FlushPending();
    return true;
}

void SWorld::Field::Insert(SObject& object)
{
    const int32_t slot = groups.Insert(object.GetObjectType(), object);
    object.AttachTo(world, slot);
}

void SWorld::Field::Remove(SObject* object)
{
    if (object == nullptr) return;
    // During a pass the removal waits even for an object whose addition waits too, so that both
    // apply in the order they were asked for.
    if (depth > 0) {
        pending.push_back({ReferencePtr<SObject>::Share(object), kRemove});
        return;
    }
    if (object->GetWorld() == nullptr || object->GetIndex() == -1) return;
    // The object's reference on the world may be the last one; the field is part of the world.
    const auto keepWorld = ReferencePtr<SWorld>::Share(&world);
    ++depth;
    Erase(*object);
    --depth;
    FlushPending();
}

void SWorld::Field::Erase(SObject& object)
{
    const ObjectType type = object.GetObjectType();
    const int32_t slot = object.GetIndex();
    object.DestroyBody();
    // The field's reference moves here so that the object outlives its detaching.
    ReferencePtr<SObject> held = groups.Take(type, slot);
    object.Detach();
}

void SWorld::Field::EndPass()
{
    --depth;
    FlushPending();
}

void SWorld::Field::FlushPending()
{
    if (flushing || depth > 0) return;
    flushing = true;
    // Entries appended while flushing run too, so walk by index.
    for (size_t i = 0; i < pending.size(); ++i) {
        SObject* object = pending[i].object.get();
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
