#pragma once

#include <cstdint>

#include "model/enemy/SummonedAlly.h"

namespace KwM::Enemy {

// Enemy kind 38 in the server world, Selvane's Ambrin, made only by her Sub2: a still shooter on
// the players' side with 10 % more HP per level of her MobHPUp, that loses "SlipDamage" HP every
// "SlipDamageTimeSpan" ticks of its age (0 included) until it falls.
class ServerEnemyAmbrin : public ServerSummonedAlly {
public:
    static constexpr uint8_t kKind = 38;

    ServerEnemyAmbrin(int32_t owner, int32_t summonLevel);
    uint8_t GetEnemyKind() const override { return kKind; }
    void Update() override;

private:
    int32_t drainSpan_ = 1;
    int32_t drain_ = 0;
};

}  // namespace KwM::Enemy
