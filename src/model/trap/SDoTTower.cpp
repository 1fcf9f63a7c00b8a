/*
 * Deals area damage in pulses timed by the execution timer, slowing each target it hits. Every
 * pulse queries the square afresh, so those who enter late are hit and those who left are not.
 * STrap::Update runs last, once this tick's timer value has been used.
 */
#include "model/trap/SDoTTower.h"

#include "model/common/TrapKindTable.h"
#include "model/server/BulletParameter.h"
#include "model/trap/TrapReinforcement.h"

namespace KwM::Trap {

SDoTTower::SDoTTower() : STower(Game::TrapPrefix(kKind))
{
    attack = Game::ReadParameter(Game::TrapPrefix(kKind), u"_Attack");
    activeDuration = Game::TruncateToInt32(Game::ReadParameter(Game::TrapPrefix(kKind), u"_Duration"));
    executingDelay = kExecutingDelay;
}

void SDoTTower::ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels)
{
    STower::ApplyReinforcement(upgrades, levels);
    attack = RaisedAttack(attack, levels[0]);
    // Level 2 gives 60 frames; level 0 gives 0, which Slow ignores.
    slowTime = 30 * levels[2];
    activeDuration = UpgradedDuration(activeDuration, upgrades);
}

void SDoTTower::Update()
{
    // The lower bound matters because -30 % 15 is also 0. With a duration of 60 the pulses fall at
    // 0, 15, 30 and 45, not at 60.
    if (executionTimer >= 0 && executionTimer < activeDuration && executionTimer % kPulse == 0) {
        for (Game::SEnemy* target : InSquare(kReach)) {
            Hit(*target, attack, kBulletKind);
            Slow(*target, kSlowName, slowTime);
        }
        SetActionState(kActing);
    } else if (executionTimer > activeDuration) {
        SetActionState(kCooling);
    }
    STrap::Update();
}

}  // namespace KwM::Trap
