#pragma once

#include <cstdint>

#include "model/rules/ReinforcementRule.h"
#include "model/stage/StageUserParameter.h"

// How the server's traps grow in the terms only the server reads. The terms both worlds read (the
// price, the cool time, a wall's HP, a floor's lingering) are the rules' (ReinforcementRule.h).
namespace KwM::Trap {

using Game::Rules::kDurationUp;
using Game::Rules::kResetSpeedUp;
using Game::Rules::Truncate;

// An active duration lengthened by the duration upgrade.
inline int32_t UpgradedDuration(int32_t duration, const Game::Common::CommonUpgrades& upgrades)
{
    return Truncate((1.0 + 0.02 * upgrades[kDurationUp]) * duration);
}

}  // namespace KwM::Trap
