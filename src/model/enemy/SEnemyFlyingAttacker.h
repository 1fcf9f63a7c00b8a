#pragma once

#include <cstdint>

#include "model/enemy/HuntingEnemy.h"

namespace KwM::Enemy {

// Kind 14, the flying attacker: it flies over traps straight for the nearest heroine and shoots;
// its shots are the clients'.
class SEnemyFlyingAttacker : public HuntingEnemy {
public:
    static constexpr uint8_t kKind = 14;

    SEnemyFlyingAttacker() : HuntingEnemy("EnemyFlyingAttacker") { flying = true; }
    uint8_t GetEnemyKind() const override { return kKind; }
};

}  // namespace KwM::Enemy
