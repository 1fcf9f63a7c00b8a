#pragma once

#include <cstdint>

#include "model/enemy/ClientEnemy.h"

namespace KwM::Enemy {

// Kind 45 on the clients: a circle of HP on an entrance, wider than a walker.
class EnemyMagicCircle : public ClientEnemy {
public:
    static constexpr uint8_t kKind = 45;
    static constexpr float kBodyRadius = 16.0f;

    EnemyMagicCircle() : ClientEnemy("EnemyMagicCircle", false) { clearanceRadius = kBodyRadius; }
    uint8_t GetEnemyKind() const override { return kKind; }
};

}  // namespace KwM::Enemy
