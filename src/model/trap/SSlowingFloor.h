#pragma once

#include <cstdint>

#include "model/common/TrapKindTable.h"
#include "model/server/SCharactorAffecter.h"
#include "model/trap/SEffectFloor.h"

namespace KwM::Trap {

// Slowed by a slowing floor: the character's speed times the slow factor of the floor's coefficient.
class SSlowingFloorAffecter : public Game::SCharactorAffecter {
public:
    static constexpr const char* kName = "SlowingFloor";
    static constexpr uint8_t kVisualType = 10;

    explicit SSlowingFloorAffecter(float coefficient) : SCharactorAffecter(0, kVisualType, 0), coefficient(coefficient) {}

    void Apply(Game::SCharactor& owner) override;

    float coefficient;
};

// Trap kind 1: every walker on the tile is slowed while it stands there and for the affecting time
// after it leaves. It acts at every tick; its cycle runs idle.
class SSlowingFloor : public SEffectFloor {
public:
    static constexpr uint8_t kKind = 1;
    static constexpr const char* kPrefix = Game::TrapPrefix(kKind);  // of its parameters

    SSlowingFloor();
    uint8_t GetTrapKind() const override { return kKind; }
    void Update() override;
    // Cheaper by 5 % per first level, 0.05 stronger per second, 30 ticks longer per third.
    void ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels) override;

    float affectingTime = 0.0f;  // the effect's frames after the walker leaves
    float coefficient = 0.0f;
};

}  // namespace KwM::Trap
