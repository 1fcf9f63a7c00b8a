// deps: model
// expect: SCoordinate::operator=\(float\).* is private within this context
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

void CallIn(KwM::Game::SWorld& world, float x, float z)
{
    const auto enemy = KwM::MakeReference<CalledEnemy>();
#ifdef KW_PLANT
    enemy->x = x;
    enemy->z = z;
    world.AddObject(enemy.get(), 0);
#else
    world.PlaceNear(enemy.get(), x, z, 64.0f);
#endif
}

}  // namespace
