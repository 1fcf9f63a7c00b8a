#pragma once

#include <cstdint>

#include "model/enemy/ClientEnemy.h"

namespace KwM::Enemy {

// Kind 13: its mark and its fairies come from the server as new objects; the mirror makes nothing.
class EnemySummoner : public ClientEnemy {
public:
    static constexpr uint8_t kKind = 13;

    EnemySummoner() : ClientEnemy("EnemySummoner", false) {}
    uint8_t GetEnemyKind() const override { return kKind; }
};

}  // namespace KwM::Enemy
