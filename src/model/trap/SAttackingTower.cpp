/*
 * Tells the clients to shoot at the tick when executionTimer reads 0, then runs the shared trap
 * cycle.
 */
#include "model/trap/SAttackingTower.h"

#include "model/common/TrapKindTable.h"
#include "model/server/BulletParameter.h"
#include "model/trap/TrapReinforcement.h"

namespace KwM::Trap {

SAttackingTower::SAttackingTower() : STower(Game::TrapPrefix(kKind))
{
    executingDelay = Game::TruncateToInt32(Game::ReadParameter(Game::TrapPrefix(kKind), u"_ExecutingDelay"));
}

void SAttackingTower::ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels)
{
    STower::ApplyReinforcement(upgrades, levels);
    // Adds to the current range, so each call lengthens the strip again: 3 becomes 5 at level 2.
    range += static_cast<float>(levels[0]);
}

void SAttackingTower::Update()
{
    if (executionTimer == 0) Shoot();
    STrap::Update();
}

}  // namespace KwM::Trap
