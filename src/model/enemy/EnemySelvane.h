#pragma once

#include <cstdint>

#include "model/enemy/EnemyShot.h"
#include "model/enemy/EnemyStraightShooter.h"

namespace KwM::Enemy {

using EnemySelvaneBullet = EnemyShot<51>;

// Kind 37 on the clients: one shot along her facing from her own position, pushing the heroine it
// hits by Ex1. Her skill's zone and aura are the server's (SEnemySelvane.h).
class EnemySelvane : public EnemyStraightShooter<EnemySelvaneBullet> {
public:
    static constexpr uint8_t kKind = 37;

    EnemySelvane() : EnemyStraightShooter("EnemySelvane", {.pushes = true}) {}
    uint8_t GetEnemyKind() const override { return kKind; }
};

}  // namespace KwM::Enemy
