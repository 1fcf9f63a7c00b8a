/*
 * Turns the tower to its nearest target and has the clients shoot along that facing. Aim runs on
 * every tick, whatever the timer, and the facing it leaves is shared state that outlasts a tick
 * without targets.
 */
#include "model/trap/SCannonTower.h"

#include <cmath>

#include "model/common/TrapKindTable.h"
#include "model/server/BulletParameter.h"

namespace KwM::Trap {

SCannonTower::SCannonTower() : STower(Game::TrapPrefix(kKind))
{
    attackingRadius = Game::ReadParameter(Game::TrapPrefix(kKind), u"_AttackingRadius");
    executingDelay = kExecutingDelay;
}

void SCannonTower::ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels)
{
    STower::ApplyReinforcement(upgrades, levels);
    attackingRadius += static_cast<float>(32 * levels[2]);
}

void SCannonTower::Aim()
{
    const Game::SEnemy* nearest = nullptr;
    float nearestSquare = 3.4028235e37f;
    for (const Game::SEnemy* target : InCircle(attackingRadius)) {
        const float dx = target->x - x;
        const float dy = target->y - y;
        const float dz = target->z - z;
        // Squares order targets as distances do, so no root is needed. Height counts here, though
        // the facing uses only x and z.
        const float square = dx * dx + dy * dy + dz * dz;
        // Of two equally near targets the one listed first wins.
        if (square < nearestSquare) {
            nearestSquare = square;
            nearest = target;
        }
    }
    if (nearest == nullptr) return;
    const float dx = nearest->x - x;
    const float dz = nearest->z - z;
    const float length = std::hypot(dx, dz);
    // One standing on the tower's own point gives no direction: the facing stays.
    if (length <= 0.0f) return;
    // Scaled to length 1: dx 3 and dz 4 give (0.6, 0.8).
    facingX = dx / length;
    facingZ = dz / length;
}

void SCannonTower::Update()
{
    // Before Shoot, so that the shot follows this tick's facing.
    Aim();
    if (executionTimer == 0) Shoot();
    STrap::Update();
}

}  // namespace KwM::Trap
