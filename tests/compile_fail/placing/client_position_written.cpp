// deps: model
// expect: GroundCoordinate<.*>::operator=\(.*\) \[with TObject = KwM::Game::Object;.* is private within this context
// A client mirror moved by writing its place: its x and z are read only, so it goes through one of
// the client world's doors.
#include "model/client/Charactor.h"
#include "model/client/World.h"

namespace KwM::Player {
namespace {

// At a point, or where another stands.
void ShowAt(Game::World& world, Game::Charactor& mirror, float x, float z, const Game::Charactor& other)
{
#ifdef KW_PLANT
    mirror.x = x;
    mirror.z = z;
    mirror.x = other.x;
    mirror.z = other.z;
#else
    world.PutUnit(mirror, {{x, z}});
    world.PutUnit(mirror, {{other.x, other.z}});
#endif
}

}  // namespace
}  // namespace KwM::Player
