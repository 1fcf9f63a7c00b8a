// deps: model
// expect: GroundCoordinate<.*>::operator=\(.*\) \[with TObject = KwM::Game::SObject;.* is private within this context
// An enemy called in by writing its place and adding it: a unit's x and z are read only, so the
// call goes through a door that judges the place (SWorld::PlaceNear, SpawnEnemyNear, PutUnit).
#include "model/common/ReferenceObject.h"
#include "model/server/SEnemy.h"
#include "model/server/SWorld.h"

namespace {

class CalledEnemy : public KwM::Game::SEnemy {
public:
    uint8_t GetEnemyKind() const override { return 0; }
};

// Beside the one who calls it, or at a point.
void CallIn(KwM::Game::SWorld& world, const KwM::Game::SObject& caller, float x, float z)
{
    const auto beside = KwM::MakeReference<CalledEnemy>();
    const auto there = KwM::MakeReference<CalledEnemy>();
#ifdef KW_PLANT
    beside->x = caller.x;
    beside->z = caller.z;
    world.AddObject(beside.get(), 0);
    there->x = x;
    there->z = z;
    world.AddObject(there.get(), 0);
#else
    world.PlaceNear(beside.get(), caller.x, caller.z, 64.0f);
    world.PlaceNear(there.get(), x, z, 64.0f);
#endif
}

}  // namespace
