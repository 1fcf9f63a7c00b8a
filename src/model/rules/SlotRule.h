#pragma once

#include <cstdint>

#include "model/stage/StageUserParameter.h"

namespace KwM::Game::Rules {

// Whether the player may buy from the trap slot (0 to kTrapSlotCount - 1): the slot is one of the
// setup's and holds a trap. The client greys out the others, and the server ignores a purchase
// from them.
bool IsTrapSlotEnabled(const Common::PlayerSetup& setup, int32_t slot);

}  // namespace KwM::Game::Rules
