#include "base/Assert.h"
#include "model/client/Charactor.h"
#include "model/client/Object.h"
#include "model/client/World.h"

namespace KwM::Game {

World::Field::Field(World& world) : FieldStore(world) {}

World::Field::~Field() { RemoveAll(); }

void World::Field::Admit(Object& object)
{
    const ObjectType type = object.GetObjectType();
    if (type == kObjectHeroine || type == kObjectEnemy) KW_ASSERT(static_cast<Charactor&>(object).objectId != -1);
}

void World::Field::Added(Object& object)
{
    if (world.callbacks.objectAdded) world.callbacks.objectAdded(object);
}

void World::Field::Removed(Object& object)
{
    if (world.callbacks.objectRemoved) world.callbacks.objectRemoved(object);
}

void World::Field::UpdateObjects()
{
    BeginPass();
    for (const auto& group : groups) {
        // Additions wait for the end of the pass, so the group does not grow under the loop.
        for (const ReferencePtr<Object>& object : group) {
            if (object) object->Update();
        }
    }
    EndPass();
}

}  // namespace KwM::Game
