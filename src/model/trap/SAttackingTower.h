#pragma once

#include <cstdint>

#include "model/trap/STower.h"

namespace KwM::Trap {

// Trap kind 3: when a character that no trap summoned enters its strip, it waits its executing
// delay and tells the clients to shoot; the shots are theirs.
class SAttackingTower : public STower {
public:
    static constexpr uint8_t kKind = 3;
    static constexpr float kRange = 3.0f;

    SAttackingTower();
    uint8_t GetTrapKind() const override { return kKind; }
    void Update() override;
    bool CanFire() override { return AnyTrigger(InStrip(range)); }
    // A tile longer a strip per first level.
    void ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels) override;

    float range = kRange;
};

}  // namespace KwM::Trap
