#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "model/stage/StageUserParameter.h"

// How the traps grow with the placing player's levels: the three levels of the trap's slot and the
// player's common upgrades. The formulas compute in double precision and truncate toward zero
// where the value is a whole number (a cost, a time in ticks).
namespace KwM::Trap {

// The common upgrades that traps read. The host keeps every level and upgrade of the room's
// setups within 0 to 5, the range the formulas are made for.
inline constexpr size_t kResetSpeedUp = 8;  // shortens cool times by 2 % a level
inline constexpr size_t kDurationUp = 10;  // lengthens active durations by 2 % a level

// A double truncated toward zero, saturated at the int32 range, NaN as 0.
inline int32_t Truncate(double value)
{
    if (!(value == value)) return 0;
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

// The cost less `rate` of itself per level: int(cost - level x rate x cost).
inline int32_t ReducedCost(int32_t cost, int32_t level, double rate)
{
    return Truncate(cost - level * rate * cost);
}

// The cool time shortened by the reset-speed upgrade, applied after the kind's own level terms.
// A trap acts on the tick after its cool phase begins, and a cool phase of 0 ticks ends on the
// tick it begins: the result is at least 1, so that a trap reinforced past its cool time still acts.
inline int32_t ResetSpeedCoolTime(int32_t coolTime, const Game::Common::CommonUpgrades& upgrades)
{
    return std::max(Truncate((1.0 - upgrades[kResetSpeedUp] * 0.02) * coolTime), 1);
}

// An active duration lengthened by the duration upgrade.
inline int32_t UpgradedDuration(int32_t duration, const Game::Common::CommonUpgrades& upgrades)
{
    return Truncate((1.0 + 0.02 * upgrades[kDurationUp]) * duration);
}

}  // namespace KwM::Trap
