#pragma once

#include <cstdint>

#include "model/enemy/ClientEnemy.h"

namespace KwM::Enemy {

// Kind 12: its shells are the server's, mirrored as they come; the mirror shoots nothing.
class EnemyCannon : public ClientEnemy {
public:
    static constexpr uint8_t kKind = 12;

    EnemyCannon() : ClientEnemy("EnemyCannon", false) {}
    uint8_t GetEnemyKind() const override { return kKind; }
};

}  // namespace KwM::Enemy
