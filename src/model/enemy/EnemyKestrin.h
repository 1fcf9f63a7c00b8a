#pragma once

#include <cstdint>

#include "model/enemy/EnemyShot.h"
#include "model/enemy/EnemyStraightShooter.h"

namespace KwM::Enemy {

using EnemyKestrinBullet = EnemyShot<29>;

// Kind 41 on the clients: a slash along her facing from DistanceForward ahead that pushes the one
// heroine it hits by Ex1 and flies on to the end of its life. Her dash is the server's
// (SEnemyKestrin.h).
class EnemyKestrin : public EnemyStraightShooter<EnemyKestrinBullet> {
public:
    static constexpr uint8_t kKind = 41;

    EnemyKestrin() : EnemyStraightShooter("EnemyKestrin", {.vanishes = false, .startsAhead = true, .pushes = true}) {}
    uint8_t GetEnemyKind() const override { return kKind; }
};

}  // namespace KwM::Enemy
