#pragma once

#include <cstdint>

#include "model/trap/STower.h"

namespace KwM::Trap {

// Trap kind 17: turns at every tick to the nearest enemy-side character within its attacking
// radius (keeping its facing when there is none), and, once one that no trap summoned is there,
// tells the clients to shoot along its facing 30 ticks later.
class SCannonTower : public STower {
public:
    static constexpr uint8_t kKind = 17;
    static constexpr int32_t kExecutingDelay = 30;

    SCannonTower();
    uint8_t GetTrapKind() const override { return kKind; }
    void Update() override;
    bool CanFire() override { return AnyTrigger(InCircle(attackingRadius)); }
    // 60 ticks faster per second level, 32 farther per third.
    void ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels) override;

    float attackingRadius = 0.0f;

private:
    void Aim();
};

}  // namespace KwM::Trap
