#pragma once

#include <cstdint>
#include <string_view>

#include "model/enemy/ClientEnemy.h"

// The units the summoner traps set on the field, on the clients: marked for the minimap as summoned
// by a trap; they fire nothing (their blasts are server bullets, shown from the server's records).
namespace KwM::Enemy {

class EnemyTrapUnit : public ClientEnemy {
protected:
    explicit EnemyTrapUnit(std::string_view prefix) : ClientEnemy(prefix, true) { trapSummoned = true; }
};

// Kind 17, the decoy.
class EnemyDecoy : public EnemyTrapUnit {
public:
    static constexpr uint8_t kKind = 17;

    EnemyDecoy() : EnemyTrapUnit("EnemyDecoy") {}
    uint8_t GetEnemyKind() const override { return kKind; }
};

// Kind 18, the bomb.
class EnemyBomb : public EnemyTrapUnit {
public:
    static constexpr uint8_t kKind = 18;

    EnemyBomb() : EnemyTrapUnit("EnemyBomb") {}
    uint8_t GetEnemyKind() const override { return kKind; }
};

// Kind 19, the mine bomb.
class EnemyMineBomb : public EnemyTrapUnit {
public:
    static constexpr uint8_t kKind = 19;

    EnemyMineBomb() : EnemyTrapUnit("EnemyMineBomb") {}
    uint8_t GetEnemyKind() const override { return kKind; }
};

// Kind 20, the stun mine.
class EnemyStunMine : public EnemyTrapUnit {
public:
    static constexpr uint8_t kKind = 20;

    EnemyStunMine() : EnemyTrapUnit("EnemyStunMine") {}
    uint8_t GetEnemyKind() const override { return kKind; }
};

}  // namespace KwM::Enemy
