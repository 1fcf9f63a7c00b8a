/*
 * Launches the zone that holds traps and puts an aura on its caster, timed from the same set.
 */
#include "model/enemy/SEnemySelvane.h"

namespace KwM::Enemy {

void SEnemySelvaneAffecter::Apply(Game::STrap& owner)
{
    owner.armed = false;
    // Only a trap inside a cycle, its timer at 0 or more, has the length stretched.
    if (owner.executionTimer >= 0) owner.cycleLength = kHeldCoolTime;
}

void SEnemySelvane::UseSkill(int32_t type)
{
    if (type != kSkill) return;
    const Game::BulletParameter& set = bullets[kSkill];
    auto zone = MakeReference<SEnemySelvaneBulletSub1>();
    zone->TakeSet(set, set.attack * attackFactor);
    Launch(*zone, set);
    const auto aura = MakeReference<ServerSelvaneAuraAffecter>(Game::TruncateToInt32(set.existingTime));
    AddAffecter(ServerSelvaneAuraAffecter::kName, aura.get());
}

}  // namespace KwM::Enemy
