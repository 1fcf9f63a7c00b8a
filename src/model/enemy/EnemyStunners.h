#pragma once

#include <cstdint>

#include "model/enemy/ClientEnemy.h"

// The two stunner kinds on the clients. Their stuns are server bullets, shown from the server's
// records; the mirrors fire nothing.
namespace KwM::Enemy {

// Kind 15.
class EnemyTrapStunner : public ClientEnemy {
public:
    static constexpr uint8_t kKind = 15;

    EnemyTrapStunner() : ClientEnemy("EnemyTrapStunner", true) {}
    uint8_t GetEnemyKind() const override { return kKind; }
};

// Kind 16.
class EnemyPlayerStunner : public ClientEnemy {
public:
    static constexpr uint8_t kKind = 16;

    EnemyPlayerStunner() : ClientEnemy("EnemyPlayerStunner", true) {}
    uint8_t GetEnemyKind() const override { return kKind; }
};

}  // namespace KwM::Enemy
