#pragma once

#include <cstdint>

#include "model/trap/STower.h"

namespace KwM::Trap {

// Trap kind 12: 30 ticks after a character that no trap summoned comes within its 160 x 160
// square, it hits everything in the square (kind 96) every 15 ticks of its active duration and
// slows it; it shows state 8 for the rest of its cool time.
class SDoTTower : public STower {
public:
    static constexpr uint8_t kKind = 12;
    static constexpr int32_t kExecutingDelay = 30;
    static constexpr float kReach = 160.0f;
    static constexpr int32_t kPulse = 15;
    static constexpr uint8_t kBulletKind = 96;
    static constexpr const char* kSlowName = "DotTower";

    SDoTTower();
    uint8_t GetTrapKind() const override { return kKind; }
    void Update() override;
    bool CanFire() override { return AnyTrigger(InSquare(kReach)); }
    // As the heavy fire tower's, and the duration upgrade lengthens its active duration.
    void ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels) override;

    float attack = 0.0f;
    int32_t activeDuration = 0;
    int32_t slowTime = 0;
};

}  // namespace KwM::Trap
