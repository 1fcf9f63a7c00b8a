/*
 * Strikes its whole square in the single update where the execution timer is 0, then leaves the
 * rest of the cycle to STrap::Update.
 */
#include "model/trap/SHeavyFireTower.h"

#include "model/common/TrapKindTable.h"
#include "model/server/BulletParameter.h"
#include "model/trap/TrapReinforcement.h"

namespace KwM::Trap {

SHeavyFireTower::SHeavyFireTower() : STower(Game::TrapPrefix(kKind))
{
    attack = Game::ReadParameter(Game::TrapPrefix(kKind), u"_Attack");
    executingDelay = kExecutingDelay;
}

void SHeavyFireTower::ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels)
{
    STower::ApplyReinforcement(upgrades, levels);
    attack = RaisedAttack(attack, levels[0]);
    // Level 3 gives 90 frames; at level 0 the tower hits without slowing.
    slowTime = 30 * levels[2];
}

void SHeavyFireTower::Update()
{
    if (executionTimer == 0) {
        // Whatever stands there now, trap units and flyers too, whether or not its trigger stayed.
        for (Game::SEnemy* target : InSquare(kReach)) {
            Hit(*target, attack, kBulletKind);
            Slow(*target, kSlowName, slowTime);
        }
        // Set outside the loop, so the action shows even when the square is empty by now;
        // ResetCycle in STower puts the resting state back.
        SetActionState(kActing);
    }
    STrap::Update();
}

}  // namespace KwM::Trap
