#pragma once

#include <cstdint>

#include "model/enemy/EnemyShot.h"
#include "model/enemy/EnemyStraightShooter.h"

namespace KwM::Enemy {

using EnemyOriwenBullet = EnemyShot<68>;

// Kind 34 on the clients: one shot along her facing from her own position that pushes nothing.
// Her skill's blast is the server's (SEnemyOriwen.h).
class EnemyOriwen : public EnemyStraightShooter<EnemyOriwenBullet> {
public:
    static constexpr uint8_t kKind = 34;

    EnemyOriwen() : EnemyStraightShooter("EnemyOriwen", {}) {}
    uint8_t GetEnemyKind() const override { return kKind; }
};

}  // namespace KwM::Enemy
