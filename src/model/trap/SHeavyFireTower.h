#pragma once

#include <cstdint>

#include "model/trap/STower.h"

namespace KwM::Trap {

// Trap kind 11: 60 ticks after a character that no trap summoned comes within its 96 x 96 square,
// it hits everything in the square once (kind 97) and slows it for its slow time.
class SHeavyFireTower : public STower {
public:
    static constexpr uint8_t kKind = 11;
    static constexpr int32_t kExecutingDelay = 60;
    static constexpr float kReach = 96.0f;
    static constexpr uint8_t kBulletKind = 97;
    static constexpr const char* kSlowName = "HeavyFireTower";

    SHeavyFireTower();
    uint8_t GetTrapKind() const override { return kKind; }
    void Update() override;
    bool CanFire() override { return AnyTrigger(InSquare(kReach)); }
    // 5 % more attack per first level, 60 ticks faster per second, 30 ticks of slowing per third.
    void ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels) override;

    float attack = 0.0f;
    int32_t slowTime = 0;
};

}  // namespace KwM::Trap
