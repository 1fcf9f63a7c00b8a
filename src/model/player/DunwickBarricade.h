#pragma once

#include <cstdint>

#include "model/common/TrapKindTable.h"
#include "model/trap/Blocker.h"
#include "model/trap/SBarricade.h"

namespace KwM::Player {

// Dunwick's barricade (trap kind 21) on the clients: a blocking wall of "DunwickBarricade_HP" that
// costs nothing and so is never offered for sale; its HP follows the server's.
class ClientDunwickBarricade : public Trap::Blocker {
public:
    static constexpr uint8_t kKind = 21;

    ClientDunwickBarricade() : Blocker(Game::TrapPrefix(kKind)) {}
    uint8_t GetTrapKind() const override { return kKind; }
};

// Trap kind 21 in the server world, put down by Dunwick's Sub1 without a price or a place test:
// it blocks enemies and dears their paths as the bought barricade does, crumbles by 60 HP every
// decay period, stays through the changes of the game's phase and cannot be sold. It belongs to
// her player and to no trap slot, so no upgrade or slot level changes it in either world.
class ServerDunwickBarricade : public Trap::SBarricade {
public:
    static constexpr uint8_t kKind = 21;
    static constexpr int32_t kDecayDamage = 60;
    static constexpr int32_t kDecayPeriod = 60;  // before the Sub1 level lengthens it

    ServerDunwickBarricade() : SBarricade(Game::TrapPrefix(kKind)) { cost = 0; }
    uint8_t GetTrapKind() const override { return kKind; }
    void Update() override;
    void OnStateChanged() override {}
    int32_t GetSellValue() const override { return 0; }
    void ApplyReinforcement(const Game::Common::CommonUpgrades&, const Game::Common::TrapLevels&) override {}

    int32_t decayPeriod = kDecayPeriod;
};

}  // namespace KwM::Player
