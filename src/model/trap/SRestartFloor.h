#pragma once

#include <cstdint>

#include "model/common/TrapKindTable.h"
#include "model/trap/SEffectFloor.h"

namespace KwM::Trap {

// Trap kind 13: sends the walkers on its tile that no trap summoned back to where they entered the
// field, 30 ticks after one steps on it, hurting each by its damage (or killing it by its kill
// chance, a boss excepted). It starts in its cool phase, so a new floor waits one cool time.
class SRestartFloor : public SEffectFloor {
public:
    static constexpr uint8_t kKind = 13;
    static constexpr const char* kPrefix = Game::TrapPrefix(kKind);  // of its parameters
    static constexpr int32_t kExecutingDelay = 30;
    static constexpr int32_t kKillingDamage = 100000;
    static constexpr int32_t kAchievement = 18;

    SRestartFloor();
    uint8_t GetTrapKind() const override { return kKind; }
    void Update() override;
    void ResetCycle() override;
    bool CanFire() override { return !Walkers(false).empty(); }
    // Hurts by 10 per first level, 60 ticks faster per second, a 5 % kill chance per third.
    void ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels) override;

    int32_t damage = 0;
    float killChance = 0.0f;
};

}  // namespace KwM::Trap
