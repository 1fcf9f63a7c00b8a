/*
 * Fires single arrows in mode 0; otherwise attack commands only rewind a counter that Update turns
 * into a spin.
 */
#include "model/enemy/EnemyAssaultArcher.h"

namespace KwM::Enemy {
void EnemyAssaultArcher::FireBullet(int32_t type)
{
    if (mode != 0) {
        spinCounter = 0;
    } else if (IsShotType(type)) {
        Shoot<EnemyAssaultArcherBullet>(type, kArrow);
    }
}

void EnemyAssaultArcher::Update()
{
    if (mode != 0 && mayAct && spinCounter < kSpinEnd) {
        // Counters 0, 20, up to 280 shoot; at 40 the turn is 90 degrees.
        if (spinCounter % kSpinInterval == 0) {
            const float turn = static_cast<float>(spinCounter / kSpinInterval) * kSpinTurn;
            Shoot<EnemyAssaultArcherBullet>(kAttackWithoutPath, kArrow, turn);
        }
        ++spinCounter;
    }
    ClientEnemy::Update();
}

}  // namespace KwM::Enemy
