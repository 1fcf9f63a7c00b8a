#pragma once

#include <cstdint>

#include "model/enemy/EnemyShot.h"
#include "model/enemy/EnemyStraightShooter.h"

namespace KwM::Enemy {

using EnemyHalvessaBullet = EnemyShot<47>;

// Kind 42 on the clients: one shot along her facing from her own position, pushing the heroine it
// hits by Ex1. Her skill's orb is the server's (SEnemyHalvessa.h).
class EnemyHalvessa : public EnemyStraightShooter<EnemyHalvessaBullet> {
public:
    static constexpr uint8_t kKind = 42;

    EnemyHalvessa() : EnemyStraightShooter("EnemyHalvessa", {.pushes = true}) {}
    uint8_t GetEnemyKind() const override { return kKind; }
};

}  // namespace KwM::Enemy
