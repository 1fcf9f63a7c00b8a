/*
 * Answers each accepted attack type with one shot of radius 8.
 */
#include "model/enemy/EnemyCorvaleDoll.h"

namespace KwM::Enemy {

void EnemyCorvaleDoll::FireBullet(int32_t type)
{
    if (IsShotType(type)) Shoot<EnemyCorvaleDollBullet>(type, {.radius = 8.0f});
}

}  // namespace KwM::Enemy
