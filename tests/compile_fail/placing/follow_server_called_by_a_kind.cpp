// deps: model
// expect: World::FollowServer\(.*\).* is private within this context
// A heroine's helper that follows "the server" to put an enemy mirror where it likes: only the
// client world's reading of the server's batch reaches FollowServer, which judges nothing.
#include "model/client/Charactor.h"
#include "model/client/World.h"

namespace KwM::Player {
namespace {

void ShowThrough(Game::World& world, Game::Charactor& enemy, float x, float z)
{
#ifdef KW_PLANT
    world.FollowServer(enemy, x, 0.0f, z);
#else
    world.PutUnit(enemy, {{x, z}});
#endif
}

}  // namespace
}  // namespace KwM::Player
