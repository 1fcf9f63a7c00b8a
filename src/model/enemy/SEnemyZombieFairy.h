#pragma once

#include <cstdint>

#include "model/enemy/SEnemySummonedFighter.h"

namespace KwM::Enemy {

// Kind 46, Tamsel's zombie fairy: its maker alone makes it (the factory has no server row), with
// a strength L that gives it (1 + L / 10) x "_HP".
class SEnemyZombieFairy : public SEnemySummonedFighter {
public:
    static constexpr uint8_t kKind = 46;

    explicit SEnemyZombieFairy(int32_t strength = 0);
    uint8_t GetEnemyKind() const override { return kKind; }
};

}  // namespace KwM::Enemy
