#pragma once

#include <cstdint>

#include "model/enemy/ClientEnemy.h"
#include "model/enemy/EnemyShot.h"

namespace KwM::Enemy {

// The doll's shot, of the Pemmel enemy's kind: Attack, radius 8 whatever the set's Radius; it
// vanishes at its hit.
using EnemyCorvaleDollBullet = EnemyShot<17>;

// Kind 47 on the clients, the Pemmel enemy's fighting doll: one shot per attack.
class EnemyCorvaleDoll : public ClientEnemy {
public:
    static constexpr uint8_t kKind = 47;

    EnemyCorvaleDoll() : ClientEnemy("EnemyCorvaleDoll", true) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void FireBullet(int32_t type) override;
};

}  // namespace KwM::Enemy
