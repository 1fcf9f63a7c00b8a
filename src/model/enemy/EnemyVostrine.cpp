/*
 * Turns attack type 1 into a blow with its own parameter set, loaded at construction, and hands
 * other types to the base class, which filters them.
 */
#include "model/enemy/EnemyVostrine.h"

namespace KwM::Enemy {

EnemyVostrine::EnemyVostrine() : EnemyStraightShooter("EnemyVostrine", {.vanishes = false, .startsAhead = true, .pushes = true})
{
    blowSet_.Load("EnemyVostrine_Bullet_Sub1");
}

void EnemyVostrine::FireBullet(int32_t type)
{
    if (type == kSkill) {
        Shoot<EnemyVostrineBulletSub1>(type, {.startsAhead = true, .box = true, .hits = kBlowHits, .set = &blowSet_});
        return;
    }
    EnemyStraightShooter::FireBullet(type);
}

}  // namespace KwM::Enemy
