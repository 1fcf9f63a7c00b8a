/*
 * Scales the HP its base constructor sets: strength 3 turns 100 into 130.
 */
#include "model/enemy/SEnemyZombieFairy.h"

namespace KwM::Enemy {

SEnemyZombieFairy::SEnemyZombieFairy(int32_t strength) : SEnemySummonedFighter("EnemyZombieFairy")
{
    hp = maxHp = static_cast<float>((strength * 0.1 + 1.0) * static_cast<double>(hp));
}

}  // namespace KwM::Enemy
