// deps: model
// expect: Coordinate::operator=\(float\).* is private within this context
// A client mirror moved by writing its place: its x and z are read only, so it goes through one of
// the client world's doors.
#include "model/client/Charactor.h"
#include "model/client/World.h"

namespace KwM::Player {
namespace {

void ShowAt(Game::World& world, Game::Charactor& mirror, float x, float z)
{
#ifdef KW_PLANT
    mirror.x = x;
    mirror.z = z;
#else
    world.PutUnit(mirror, {{x, z}});
#endif
}

}  // namespace
}  // namespace KwM::Player
