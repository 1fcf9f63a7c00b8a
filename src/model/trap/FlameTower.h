#pragma once

#include <cstdint>

#include "model/common/TrapKindTable.h"
#include "model/rules/ReinforcementRule.h"
#include "model/trap/Tower.h"

namespace KwM::Trap {

// Trap kind 16 on the clients: its view shows the flames on a cycle of its own, with its reinforced
// cool time and a delay of 10; it hurts nobody itself.
class FlameTower : public Tower {
public:
    static constexpr uint8_t kKind = 16;
    static constexpr int32_t kExecutingDelay = 10;

    FlameTower() : Tower(Game::TrapPrefix(kKind))
    {
        coolTime = Game::TruncateToInt32(Game::ReadParameter(Game::TrapPrefix(kKind), u"_CoolTime"));
        executingDelay = kExecutingDelay;
    }
    uint8_t GetTrapKind() const override { return kKind; }
    bool CanFire() const override { return true; }
    void ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels) override
    {
        Tower::ApplyReinforcement(upgrades, levels);
        coolTime = Game::Rules::TrapCoolTime(kKind, coolTime, upgrades, levels);
    }
};

}  // namespace KwM::Trap
