/*
 * Puts the towers' shots and the cannon ball's splash into a client world. Owner and field are set
 * before AddObject, and without a world nothing is added.
 */
#include "model/trap/TowerBullets.h"

#include "model/client/World.h"

namespace KwM::Trap {
namespace {

constexpr float kShotHeight = 16.0f;

}  // namespace

void CannonTowerBullet::OnHitCharacter(Game::Charactor&)
{
    const auto splash = MakeReference<CannonTowerSplashBullet>(splashAttack, splashRadius);
    splash->ownerPlayerNumber = ownerPlayerNumber;
    splash->fieldNumber = fieldNumber;
    if (Game::World* world = GetWorld()) {
        world->PutAt(*splash, x, y, z);
        world->AddObject(splash.get(), fieldNumber);
    }
}

void LaunchTowerShot(const Game::Trap& tower, Game::ClientBullet& shot, float px, float pz, float dx, float dz, float speed)
{
    Game::World* world = tower.GetWorld();
    if (world == nullptr) return;
    world->PutAt(shot, px, tower.y + kShotHeight, pz);
    shot.directionX = dx;
    shot.directionZ = dz;
    // The direction's length scales the speed: 4 along (0, -1) gives a velocity of (0, -4), so
    // callers pass a direction of length 1 to keep `speed` exact.
    shot.velocityX = speed * dx;
    shot.velocityZ = speed * dz;
    shot.ownerPlayerNumber = 0;
    shot.fieldNumber = tower.fieldNumber;
    world->AddObject(&shot, tower.fieldNumber);
}

}  // namespace KwM::Trap
