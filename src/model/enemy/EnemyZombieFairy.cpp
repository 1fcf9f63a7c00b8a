/*
 * Fires one shot for types that IsShotType accepts, ignoring the rest.
 */
#include "model/enemy/EnemyZombieFairy.h"

namespace KwM::Enemy {

void EnemyZombieFairy::FireBullet(int32_t type)
{
    if (IsShotType(type)) Shoot<EnemyZombieFairyBullet>(type, {.truncatedAttack = true, .radius = 8.0f});
}

}  // namespace KwM::Enemy
