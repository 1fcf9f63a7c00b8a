/*
 * Turns the skill's parameter set into one blast and launches it: size, offset and lifetime come
 * from the set unscaled, while the damage follows the attack factor and the push follows the
 * level.
 */
#include "model/enemy/SEnemyOriwen.h"

#include "model/player/LevelScale.h"

namespace KwM::Enemy {

void SEnemyOriwen::UseSkill(int32_t type)
{
    if (type != kSkill) return;
    const Game::BulletParameter& set = bullets[kSkill];
    auto blast = MakeReference<SEnemyOriwenBulletSub1>();
    blast->lifetime = Game::TruncateToInt32(set.existingTime);
    blast->attack = set.attack * attackFactor;
    blast->targetSide = Game::ServerBullet::kEnemiesSide;
    blast->width = set.width;
    blast->length = set.height;
    blast->forwardOffset = set.distanceForwardOffset;
    blast->maxHits = kBlastHits;
    blast->strength = set.ex1 * Player::SkillScale(level);
    Launch(*blast, set);
}

}  // namespace KwM::Enemy
