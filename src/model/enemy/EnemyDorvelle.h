#pragma once

#include <cstdint>

#include "model/enemy/EnemyShot.h"
#include "model/enemy/EnemyStraightShooter.h"

namespace KwM::Enemy {

using EnemyDorvelleBullet = EnemyShot<13>;

// Kind 36 on the clients: one shot along her facing from DistanceForward ahead, pushing the
// heroine it hits by Ex1. Her skill's zone is the server's (SEnemyDorvelle.h).
class EnemyDorvelle : public EnemyStraightShooter<EnemyDorvelleBullet> {
public:
    static constexpr uint8_t kKind = 36;

    EnemyDorvelle() : EnemyStraightShooter("EnemyDorvelle", {.startsAhead = true, .pushes = true}) {}
    uint8_t GetEnemyKind() const override { return kKind; }
};

}  // namespace KwM::Enemy
