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

// The levels a player bought for a trap kind follow the kind, not the slot that holds it.
// The levels of the kind in the setup: those of the slot when it holds the kind, else those of the
// first slot that does; none (zeros) for a kind no slot holds.
Common::TrapLevels LevelsOfKind(const Common::PlayerSetup& setup, uint8_t kind, int32_t slot);
// Puts the setup's kinds in the new order, each slot's levels going with its kind (a kind the setup
// did not hold comes without levels).
void RearrangeTrapSlots(Common::PlayerSetup& setup, const std::array<uint8_t, Common::kTrapSlotCount>& kinds);

}  // namespace KwM::Game::Rules
