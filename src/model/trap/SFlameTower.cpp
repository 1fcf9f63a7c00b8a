/*
 * Burns a strip of tiles in pulses for as long as the execution timer is below the burn duration.
 * The duration stays a float, so upgrades keep their fractions and the integer timer is compared
 * with it directly.
 */
#include "model/trap/SFlameTower.h"

#include "model/common/TrapKindTable.h"
#include "model/server/BulletParameter.h"
#include "model/trap/TrapReinforcement.h"

namespace KwM::Trap {

SFlameTower::SFlameTower() : STower(Game::TrapPrefix(kKind))
{
    attack = Game::ReadParameter(Game::TrapPrefix(kKind), u"_Attack");
    burnDuration = Game::ReadParameter(Game::TrapPrefix(kKind), u"_Duration");
    executingDelay = Game::TruncateToInt32(Game::ReadParameter(Game::TrapPrefix(kKind), u"_ExecutingDelay"));
}

void SFlameTower::ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels)
{
    STower::ApplyReinforcement(upgrades, levels);
    attack = RaisedAttack(attack, levels[0]);
    if (levels[2] > 0) burnDuration = static_cast<float>(burnDuration * (1.0 + 0.1 * levels[2]));
    // Multiplies what the line above left: 100 ticks at third level 2 become 120, and 5 duration
    // upgrades then make 132.
    if (upgrades[kDurationUp] > 0) burnDuration = static_cast<float>(burnDuration * (1.0 + 0.02 * upgrades[kDurationUp]));
}

void SFlameTower::Update()
{
    // A duration of 67.5 still allows the pulse at 60. Between pulses neither branch runs, so the
    // acting state stays.
    if (executionTimer >= 0 && executionTimer < burnDuration && executionTimer % kPulse == 0) {
        for (Game::SEnemy* target : InStrip(kRange)) Hit(*target, attack, kBulletKind);
        SetActionState(kActing);
    } else if (executionTimer > burnDuration) {
        SetActionState(kCooling);
    }
    STrap::Update();
}

}  // namespace KwM::Trap
