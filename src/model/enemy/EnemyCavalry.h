#pragma once

#include <cstdint>

#include "model/enemy/EnemyShot.h"
#include "model/enemy/EnemyStraightShooter.h"

namespace KwM::Enemy {

// The cavalry's shot: the whole part of Attack, radius 8, DistanceForward ahead; it vanishes at
// its hit.
using EnemyCavalryBullet = EnemyShot<111>;

// Kind 11: one shot per attack.
class EnemyCavalry : public EnemyStraightShooter<EnemyCavalryBullet> {
public:
    static constexpr uint8_t kKind = 11;
    static constexpr float kShotRadius = 8.0f;

    EnemyCavalry()
        : EnemyStraightShooter("EnemyCavalry", {.truncatedAttack = true, .radius = kShotRadius, .startsAhead = true})
    {
    }
    uint8_t GetEnemyKind() const override { return kKind; }
};

}  // namespace KwM::Enemy
