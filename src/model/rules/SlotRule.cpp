/*
 * Decides which trap kinds the slots of a player's setup may hold and sell, and keeps bought
 * levels with their kind when the slots change. The sale tests all rest on the kind's row in the
 * trap kind table; the level functions match slots by kind alone.
 */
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
    // The range is tested first, as the slot number is used as an index right after.
    return slot >= 0 && slot < Common::kTrapSlotCount && IsTrapKindForSale(setup.trapIds[static_cast<size_t>(slot)]);
}

Common::TrapLevels LevelsOfKind(const Common::PlayerSetup& setup, uint8_t kind, int32_t slot)
{
    if (slot >= 0 && slot < Common::kTrapSlotCount && setup.trapIds[static_cast<size_t>(slot)] == kind)
        return setup.trapLevels[static_cast<size_t>(slot)];
    const auto held = std::ranges::find(setup.trapIds, kind);
    if (held == setup.trapIds.end()) return {};
    return setup.trapLevels[static_cast<size_t>(held - setup.trapIds.begin())];
}

void RearrangeTrapSlots(Common::PlayerSetup& setup, const std::array<uint8_t, Common::kTrapSlotCount>& kinds)
{
    std::array<Common::TrapLevels, Common::kTrapSlotCount> levels{};
    std::array<bool, Common::kTrapSlotCount> taken{};
    // A kind held twice gives its slots' levels in their old order.
    for (size_t slot = 0; slot < kinds.size(); ++slot) {
        for (size_t old = 0; old < setup.trapIds.size(); ++old) {
            // An old slot gives its levels once: kinds 5, 5, 7 rearranged to 5, 7, 5 take the
            // levels of old slots 0, 2 and 1.
            if (taken[old] || setup.trapIds[old] != kinds[slot]) continue;
            taken[old] = true;
            levels[slot] = setup.trapLevels[old];
            break;
        }
    }
    // Written only after the loop, which still reads the old kinds and levels. Levels of a kind
    // missing from the new order are lost here.
    setup.trapIds = kinds;
    setup.trapLevels = levels;
}

}  // namespace KwM::Game::Rules
