#pragma once

#include <cstdint>

#include "model/enemy/ClientEnemy.h"

namespace KwM::Enemy {

// Kind 44 on the clients: it shoots nothing here; its blasts are the server's bullets.
class EnemyBrontaric : public ClientEnemy {
public:
    static constexpr uint8_t kKind = 44;

    EnemyBrontaric() : ClientEnemy("EnemyBrontaric", false) {}
    uint8_t GetEnemyKind() const override { return kKind; }
};

}  // namespace KwM::Enemy
