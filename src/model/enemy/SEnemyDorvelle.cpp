/*
 * Launches the trap-slowing zone and defines its effect on a trap.
 */
#include "model/enemy/SEnemyDorvelle.h"

namespace KwM::Enemy {

void SEnemyDorvelleAffecter::Apply(Game::STrap& owner)
{
    owner.armed = false;
    // Computed from coolTime, so repeated calls never compound: 100 always gives 200.
    if (owner.executionTimer >= 0) owner.cycleLength = 2 * owner.coolTime;
}

void SEnemyDorvelle::UseSkill(int32_t type)
{
    if (type != kSkill) return;
    const Game::BulletParameter& set = bullets[kSkill];
    auto zone = MakeReference<SEnemyDorvelleBulletSub1>();
    zone->TakeSet(set, set.attack * attackFactor);
    Launch(*zone, set);
}

}  // namespace KwM::Enemy
