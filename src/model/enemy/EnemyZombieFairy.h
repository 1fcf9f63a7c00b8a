#pragma once

#include <cstdint>

#include "model/enemy/ClientEnemy.h"
#include "model/enemy/EnemyShot.h"

namespace KwM::Enemy {

// The zombie fairy's shot, of the plain fairy's kind: the whole part of Attack, radius 8; it
// vanishes at its hit.
using EnemyZombieFairyBullet = EnemyShot<102>;

// Kind 46 on the clients, Tamsel's fighter: one shot per attack.
class EnemyZombieFairy : public ClientEnemy {
public:
    static constexpr uint8_t kKind = 46;

    EnemyZombieFairy() : ClientEnemy("EnemyZombieFairy", true) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void FireBullet(int32_t type) override;
};

}  // namespace KwM::Enemy
