#pragma once

#include <cstdint>

#include "model/common/TrapKindTable.h"
#include "model/trap/SEffectFloor.h"

namespace KwM::Trap {

// Trap kind 2: once a walker that no trap summoned steps on it, it waits its executing delay, then
// strikes every walker on the tile once (trap units too) and may stun each for 60 ticks. It shows
// state 3 from the strike to the end of its cool time.
class SAttackingFloor : public SEffectFloor {
public:
    static constexpr uint8_t kKind = 2;
    static constexpr const char* kPrefix = Game::TrapPrefix(kKind);  // of its parameters
    static constexpr uint8_t kBulletKind = 94;
    static constexpr int32_t kStunFrames = 60;

    SAttackingFloor();
    uint8_t GetTrapKind() const override { return kKind; }
    void Update() override;
    void ResetCycle() override;
    bool CanFire() override { return !Walkers(false).empty(); }
    // Cheaper by 5 % per first level, 60 ticks faster per second, 10 % stun chance per third.
    void ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels) override;

    int32_t attack = 0;
    float stunChance = 0.0f;
};

}  // namespace KwM::Trap
