// deps: model
// expect: SPlacementKey::SPlacementKey\(\).* is private within this context
// A helper added beside the server world's doors, in their own translation unit: a free function
// and a class of that file are no doors, and only the doors' own functions make the key.
#include "model/server/SWorldPlacement.cpp"

namespace KwM::Game {
namespace {

#ifdef KW_PLANT
void PutQuickly(SObject& thing, float x, float z)
{
    thing.SetPosition(SPlacementKey{}, x, 0.0f, z);
}

struct Mover {
    void Put(SCharactor& unit, float x, float z) { unit.SetPosition(SPlacementKey{}, x, 0.0f, z); }
};
#else
void PutQuickly(SWorld& world, SObject& thing, float x, float z)
{
    world.PutAt(thing, x, 0.0f, z);
}

struct Mover {
    void Put(SWorld& world, SCharactor& unit, float x, float z) { world.PutUnit(unit, x, z, 0.0f); }
};
#endif

}  // namespace
}  // namespace KwM::Game
