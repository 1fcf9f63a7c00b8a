/*
 * Turns the cannon's attack into a single shell that stays where it is put and hurts only within a
 * time window taken from the parameter set.
 */
#include "model/enemy/SEnemyCannon.h"

#include <limits>

#include "model/server/SWorld.h"

namespace KwM::Enemy {

void SEnemyCannon::UseSkill(int32_t type)
{
    if ((type != 0 && type != kSkillWithoutPath) || GetWorld() == nullptr) return;
    const Game::BulletParameter& set = bullets[0];
    const auto shell = MakeReference<SEnemyCannonBullet>();
    shell->lifetime = Game::TruncateToInt32(set.existingTime);
    shell->attack = set.attack * attackFactor;
    shell->targetSide = ShotSide();
    // The sum is taken in 64 bits and capped, so a huge Ex2 means a very late end instead of an
    // overflow. With Ex1 60 and Ex2 30 the window ends at age 90.
    const int64_t start = Game::TruncateToInt32(set.ex1);
    const int64_t end = start + Game::TruncateToInt32(set.ex2);
    shell->armingDelay = static_cast<int32_t>(start);
    shell->disarmAge = static_cast<int32_t>(std::min<int64_t>(end, std::numeric_limits<int32_t>::max()));
    shell->armedRadius = set.radius;
    shell->maxHits = SEnemyCannonBullet::kMaxHits;
    shell->finishAtMaxHits = false;
    // Traps are hit only by the attack made for want of a path.
    shell->hitsTraps = type == kSkillWithoutPath;
    shell->directionX = facingX;
    shell->directionZ = facingZ;
    // The shell stands where it falls: one thrown beyond the edge comes down on the edge's tile.
    if (const Game::SObject* target = GetTarget()) {
        GetWorld()->PutStill(*shell, target->x, target->y + kShotHeight * height, target->z);
    } else {
        GetWorld()->PutStill(*shell, x + kUntargetedRange * facingX, y + kShotHeight * height,
                             z + kUntargetedRange * facingZ);
    }
    GetWorld()->AddObject(shell.get(), fieldNumber);
}

}  // namespace KwM::Enemy
