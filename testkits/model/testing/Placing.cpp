/*
 * Forwards each placement to the object's own setter with a key made for that one call, so callers
 * need none; At sets the position, Toward only a target.
 */
#include "model/testing/Placing.h"

#include "model/client/Charactor.h"
#include "model/client/PlacementKey.h"
#include "model/server/SObject.h"
#include "model/server/SPlacementKey.h"

namespace KwM::Game::Testing {

void Placing::At(SObject& object, float x, float y, float z)
{
    object.SetPosition(SPlacementKey{}, x, y, z);
}

void Placing::At(Object& object, float x, float y, float z)
{
    object.SetPosition(PlacementKey{}, x, y, z);
}

void Placing::Toward(Charactor& mirror, float x, float y, float z, float facingX, float facingZ)
{
    mirror.SetTarget(PlacementKey{}, x, y, z, facingX, facingZ);
}

}  // namespace KwM::Game::Testing
