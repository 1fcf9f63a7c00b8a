#pragma once

#include <cstdint>

#include "model/enemy/EnemyShot.h"
#include "model/enemy/EnemyStraightShooter.h"

namespace KwM::Enemy {

// The troop's and the group's shots: the whole part of Attack, radius 8, from the shooter's
// position; they vanish at their hit.
using EnemyQuantityBullet = EnemyShot<104>;
using EnemyQuantityGroupBullet = EnemyShot<1>;

inline constexpr float kQuantityShotRadius = 8.0f;

// Kind 9: one shot per attack.
class EnemyQuantity : public EnemyStraightShooter<EnemyQuantityBullet> {
public:
    static constexpr uint8_t kKind = 9;

    EnemyQuantity() : EnemyStraightShooter("EnemyQuantity", {.truncatedAttack = true, .radius = kQuantityShotRadius}) {}
    uint8_t GetEnemyKind() const override { return kKind; }
};

// Kind 10: one shot per attack; its break-up is the server's.
class EnemyQuantityGroup : public EnemyStraightShooter<EnemyQuantityGroupBullet> {
public:
    static constexpr uint8_t kKind = 10;

    EnemyQuantityGroup()
        : EnemyStraightShooter("EnemyQuantityGroup", {.truncatedAttack = true, .radius = kQuantityShotRadius})
    {
    }
    uint8_t GetEnemyKind() const override { return kKind; }
};

}  // namespace KwM::Enemy
