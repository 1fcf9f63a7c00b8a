#pragma once

#include <cstdint>

#include "model/enemy/EnemyShot.h"
#include "model/enemy/EnemyStraightShooter.h"

namespace KwM::Enemy {

// The flying attacker's shot: the whole part of Attack, the set's Radius, DistanceForward ahead;
// it hits one character and flies on to the end of its life.
using EnemyFlyingAttackerBullet = EnemyShot<112>;

// Kind 14: one shot per attack. Only the server flies it; the mirror takes the server's place.
class EnemyFlyingAttacker : public EnemyStraightShooter<EnemyFlyingAttackerBullet> {
public:
    static constexpr uint8_t kKind = 14;

    EnemyFlyingAttacker()
        : EnemyStraightShooter("EnemyFlyingAttacker", {.truncatedAttack = true, .vanishes = false, .startsAhead = true})
    {
    }
    uint8_t GetEnemyKind() const override { return kKind; }
};

}  // namespace KwM::Enemy
