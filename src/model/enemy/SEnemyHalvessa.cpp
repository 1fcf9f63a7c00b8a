/*
 * Fires one orb per skill use, filled from the second parameter set.
 */
#include "model/enemy/SEnemyHalvessa.h"

#include "model/player/LevelScale.h"

namespace KwM::Enemy {

void SEnemyHalvessa::UseSkill(int32_t type)
{
    if (type != kSkill) return;
    const Game::BulletParameter& set = bullets[kSkill];
    auto orb = MakeReference<SEnemyHalvessaBulletSub1>();
    orb->lifetime = Game::TruncateToInt32(set.existingTime);
    // Level and attack factor are multiplied in at launch, so later changes leave a flying orb's
    // attack alone.
    orb->attack = set.attack * Player::SkillScale(level) * attackFactor;
    orb->targetSide = ShotSide();
    orb->radius = set.radius;
    orb->forwardOffset = set.distanceForwardOffset;
    orb->maxHits = kOrbHits;
    Launch(*orb, set);
}

}  // namespace KwM::Enemy
