// deps: model
// expect: PlacementKey::PlacementKey\(\).* is private within this context
// A heroine's helper on the client that moves an enemy mirror where her gate leads: only the client
// world's doors make the key the setter asks for, so it goes through World::PutUnit, which keeps
// the mirror on ground it may stand on, as the server does.
#include "model/client/Charactor.h"
#include "model/client/PlacementKey.h"
#include "model/client/World.h"

namespace KwM::Player {
namespace {

void ShowThrough(Game::World& world, Game::Charactor& enemy, float x, float z)
{
#ifdef KW_PLANT
    enemy.SetPosition(Game::PlacementKey{}, x, 0.0f, z);
#else
    world.PutUnit(enemy, {{x, z}});
#endif
}

}  // namespace
}  // namespace KwM::Player
