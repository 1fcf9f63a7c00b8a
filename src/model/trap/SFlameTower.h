#pragma once

#include <cstdint>

#include "model/trap/STower.h"

namespace KwM::Trap {

// Trap kind 16: after its executing delay it burns everything in its strip of three tiles (kind
// 98) every 15 ticks of its burn duration; it shows state 8 for the rest of its cool time.
class SFlameTower : public STower {
public:
    static constexpr uint8_t kKind = 16;
    static constexpr float kRange = 3.0f;
    static constexpr int32_t kPulse = 15;
    static constexpr uint8_t kBulletKind = 98;

    SFlameTower();
    uint8_t GetTrapKind() const override { return kKind; }
    void Update() override;
    bool CanFire() override { return AnyTrigger(InStrip(kRange)); }
    // 5 % more attack per first level, 60 ticks faster per second, burns 10 % longer per third
    // and 2 % longer per duration upgrade.
    void ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels) override;

    float attack = 0.0f;
    float burnDuration = 0.0f;
};

}  // namespace KwM::Trap
