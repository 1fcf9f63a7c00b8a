#pragma once

#include <cstdint>

#include "model/enemy/SEnemySummonedFighter.h"

namespace KwM::Enemy {

// Kind 47, the Corvale doll the Pemmel enemy sets on the field; a stage may send dolls too.
class SEnemyCorvaleDoll : public SEnemySummonedFighter {
public:
    static constexpr uint8_t kKind = 47;

    SEnemyCorvaleDoll() : SEnemySummonedFighter("EnemyCorvaleDoll") {}
    uint8_t GetEnemyKind() const override { return kKind; }
};

}  // namespace KwM::Enemy
