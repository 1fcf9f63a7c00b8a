#pragma once

#include <cstdint>

#include "model/enemy/ClientEnemy.h"
#include "model/enemy/EnemyShot.h"

namespace KwM::Enemy {

// The assault archer's arrow: the whole part of Attack, radius 8, from the archer's position; it
// vanishes at its hit.
using EnemyAssaultArcherBullet = EnemyShot<103>;

// Kind 5: one arrow per attack. In any stage mode but 0 it sprays a spin instead: 15 arrows, one
// every 20 frames, each turned 45 degrees further and hitting blocking traps too. The spin runs when
// the archer appears and again from the start at every attack command, and waits while the archer
// cannot act.
class EnemyAssaultArcher : public ClientEnemy {
public:
    static constexpr uint8_t kKind = 5;
    static constexpr int32_t kSpinInterval = 20;
    static constexpr int32_t kSpinEnd = 300;  // frames of one spin
    static constexpr float kSpinTurn = 45.0f;  // degrees from one arrow to the next

    EnemyAssaultArcher() : ClientEnemy("EnemyAssaultArcher", true) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void Update() override;
    void FireBullet(int32_t type) override;

    int32_t spinCounter = 0;

private:
    static constexpr ShotRule kArrow{.truncatedAttack = true, .radius = 8.0f};
};

}  // namespace KwM::Enemy
