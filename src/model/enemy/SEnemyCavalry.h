#pragma once

#include <cstdint>

#include "model/enemy/HuntingEnemy.h"

namespace KwM::Enemy {

// Kind 11, the cavalry: it rides for the nearest heroine past every trap and shoots; its shots are
// the clients'.
class SEnemyCavalry : public HuntingEnemy {
public:
    static constexpr uint8_t kKind = 11;

    SEnemyCavalry() : HuntingEnemy("EnemyCavalry") {}
    uint8_t GetEnemyKind() const override { return kKind; }
};

}  // namespace KwM::Enemy
