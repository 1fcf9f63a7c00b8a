#pragma once

#include <cstdint>

#include "model/common/TrapKindTable.h"
#include "model/trap/SEffectFloor.h"

namespace KwM::Trap {

// Trap kind 6: once a walker that is no boss and no trap's unit steps on it, it waits 30 ticks and
// then pushes every walker on the tile that is no boss along its facing, by adding to the walker's
// knock-back.
class SBlowOffFloor : public SEffectFloor {
public:
    static constexpr uint8_t kKind = 6;
    static constexpr const char* kPrefix = Game::TrapPrefix(kKind);  // of its parameters
    static constexpr int32_t kExecutingDelay = 30;

    SBlowOffFloor();
    uint8_t GetTrapKind() const override { return kKind; }
    void Update() override;
    void ResetCycle() override;
    bool CanFire() override;
    // Cheaper by 5 % per first level, 30 ticks faster per second, pushes 3 harder per third.
    void ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels) override;

    float strength = 0.0f;
};

}  // namespace KwM::Trap
