#include "model/rules/SlotRule.h"

#include <algorithm>

#include "model/common/TrapKindTable.h"

namespace KwM::Game::Rules {

bool IsTrapKindForSale(uint8_t kind)
{
    const TrapKindRow* row = FindTrapKind(kind);
    return row != nullptr && row->forSale;
}

bool AreTrapKindsForSale(const std::array<uint8_t, Common::kTrapSlotCount>& kinds)
{
    return std::ranges::all_of(kinds, [](uint8_t kind) { return kind == 0 || IsTrapKindForSale(kind); });
}

bool IsTrapSlotEnabled(const Common::PlayerSetup& setup, int32_t slot)
{
    return slot >= 0 && slot < Common::kTrapSlotCount && IsTrapKindForSale(setup.trapIds[static_cast<size_t>(slot)]);
}

}  // namespace KwM::Game::Rules
