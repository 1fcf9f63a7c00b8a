#pragma once

#include <cstdint>

#include "model/common/TrapKindTable.h"
#include "model/server/SCharactorAffecter.h"
#include "model/trap/SEffectFloor.h"

namespace KwM::Trap {

// Burning from a damage-over-time floor: a hit on the first tick and every 30 ticks of the effect's
// own life, also after the walker has left the floor. Renewing its frames keeps that rhythm.
class SDoTFloorAffecter : public Game::SCharactorAffecter {
public:
    static constexpr const char* kName = "DoTFloor";
    static constexpr uint8_t kVisualType = 8;
    static constexpr int32_t kPeriod = 30;

    SDoTFloorAffecter(int32_t attackerPlayer, int32_t attackerField, int32_t damage)
        : SCharactorAffecter(0, kVisualType, 0), attackerPlayer(attackerPlayer), attackerField(attackerField), damage(damage)
    {
    }

    void Apply(Game::SCharactor& owner) override;

    int32_t attackerPlayer;
    int32_t attackerField;
    int32_t damage;
    int32_t ticks = 0;
};

// Trap kind 4: once a walker that no trap summoned steps on it, it sets every walker on the tile
// burning while its active duration lasts, and may add a hit of 1.3 times the attack to each new
// burn.
class SDoTFloor : public SEffectFloor {
public:
    static constexpr uint8_t kKind = 4;
    static constexpr const char* kPrefix = Game::TrapPrefix(kKind);  // of its parameters
    static constexpr uint8_t kBulletKind = 95;

    SDoTFloor();
    uint8_t GetTrapKind() const override { return kKind; }
    void Update() override;
    bool CanFire() override { return !Walkers(false).empty(); }
    // Cheaper by 5 % per first level; a 10 % extra-hit chance per second; burns 10 % longer per
    // third.
    void ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels) override;

    int32_t attack = 0;  // a burn's hit
    int32_t affectingTime = 0;  // a burn's frames
    float extraHitChance = 0.0f;
};

}  // namespace KwM::Trap
