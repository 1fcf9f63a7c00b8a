/*
 * Binds a field to its world, empties it on destruction and numbers admitted objects still
 * carrying id -1.
 */
#include "model/server/SObject.h"
#include "model/server/SWorld.h"

namespace KwM::Game {

SWorld::Field::Field(SWorld& world) : FieldStore(world) {}

SWorld::Field::~Field() { RemoveAll(); }

void SWorld::Field::Admit(SObject& object)
{
    object.fieldNumber = index;
    if (object.objectId == -1) object.objectId = world.nextObjectId++;
}

}  // namespace KwM::Game
