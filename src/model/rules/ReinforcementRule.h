#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "model/stage/StageUserParameter.h"

// How a trap's terms grow with the placing player's levels: the three levels of the trap's slot and
// the player's common upgrades. Both worlds read the terms the client shows ahead and the server
// then acts on (the price above all, which both placement tests compare with the money) from here,
// so that they cannot drift apart; the terms only one world reads stay with that world's class.
namespace KwM::Game::Rules {

// The common upgrades that traps read. The host keeps every level and upgrade of the room's
// setups within 0 to 5, the range the formulas are made for.
inline constexpr size_t kResetSpeedUp = 8;  // shortens cool times by 2 % a level
inline constexpr size_t kMobHPUp = 9;       // a wall's HP grows by 10 % a level
inline constexpr size_t kDurationUp = 10;   // lengthens active durations by 2 % a level

// A double truncated toward zero, saturated at the int32 range, NaN as 0: the formulas compute in
// double precision and truncate where the value is a whole number (a cost, a time in ticks).
inline int32_t Truncate(double value)
{
    if (!(value == value)) return 0;
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

// The price of the kind: its "_Cost" cut by a share of itself per first level, for the kinds that
// the first level cheapens.
int32_t TrapCost(uint8_t kind, int32_t cost, const Common::TrapLevels& levels);

// The kind's cool time, shortened per second level and by the reset-speed upgrade for the kinds
// that these shorten. A trap acts on the tick after its cool phase begins, and a cool phase of 0
// ticks ends on the tick it begins: a shortened cool time is at least 1, so that a trap
// reinforced past its cool time still acts.
int32_t TrapCoolTime(uint8_t kind, int32_t coolTime, const Common::CommonUpgrades& upgrades,
                     const Common::TrapLevels& levels);

// A wall's HP, grown by the second level and then by the MobHPUp upgrade. Its HP travels but its
// maximum never does: the client grows the maximum as the server does, or its HUD would offer
// another refund than the server pays.
float TrapMaxHp(uint8_t kind, float maxHp, const Common::CommonUpgrades& upgrades, const Common::TrapLevels& levels);

// How long the kind's effect lingers on an enemy that has left it, lengthened per third level.
float TrapLingerTime(uint8_t kind, float lingerTime, const Common::TrapLevels& levels);

}  // namespace KwM::Game::Rules
