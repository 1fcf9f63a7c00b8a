#pragma once

#include <cstdint>

#include "model/common/TrapKindTable.h"
#include "model/trap/SEffectFloor.h"

namespace KwM::Trap {

// Trap kind 14: runs its cycle whether or not anything stands on it; 30 ticks after each start it
// stuns every walker on the tile that no trap summoned while its active duration lasts, and may
// add a hit of 10 to each new stun. It shows state 3 from its first strike on.
class SStunFloor : public SEffectFloor {
public:
    static constexpr uint8_t kKind = 14;
    static constexpr const char* kPrefix = Game::TrapPrefix(kKind);  // of its parameters
    static constexpr int32_t kExecutingDelay = 30;
    static constexpr int32_t kExtraHit = 10;

    SStunFloor();
    uint8_t GetTrapKind() const override { return kKind; }
    void Update() override;
    // Cheaper by 5 % per first level; a 10 % extra-hit chance per second; stuns 10 % longer per
    // third.
    void ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels) override;

    float stunFrames = 0.0f;
    float extraHitChance = 0.0f;
};

}  // namespace KwM::Trap
