#pragma once

#include <array>
#include <cstdint>

#include "model/stage/StageUserParameter.h"

namespace KwM::Game::Rules {

// Whether players may buy the trap kind: a kind of the table that is for sale, not one that only a
// stage or a heroine's skill puts down. A trap slot holds such a kind or nothing (0).
bool IsTrapKindForSale(uint8_t kind);
// Whether every slot holds a kind players may buy, or nothing.
bool AreTrapKindsForSale(const std::array<uint8_t, Common::kTrapSlotCount>& kinds);

// Whether the player may buy from the trap slot (0 to kTrapSlotCount - 1): the slot is one of the
// setup's and holds a kind for sale. The client greys out the others, and the server ignores a
// purchase from them.
bool IsTrapSlotEnabled(const Common::PlayerSetup& setup, int32_t slot);

}  // namespace KwM::Game::Rules
