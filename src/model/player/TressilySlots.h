#pragma once

#include <cstdint>

namespace KwM::Player {

// The trio keeps its three children in slots: 0 Glimbry, 1 Hushwen, 2 Vesperin. The child in the
// current slot is the one the player steers.
constexpr int32_t kTrioSlots = 3;
// A child that the player does not steer takes this share of the damage dealt to it.
constexpr float kUnsteeredDamageFactor = 0.5f;

// The slot that control passes to from `current`: the next slot, and on while that one is empty,
// five steps at most (where they end when no child is left to find).
template <class Children>
int32_t NextOccupiedSlot(int32_t current, const Children& children)
{
    constexpr int32_t kMaxSteps = 5;
    int32_t slot = current;
    for (int32_t step = 0; step < kMaxSteps; ++step) {
        slot = (slot + 1) % kTrioSlots;
        if (children[static_cast<size_t>(slot)]) break;
    }
    return slot;
}

// The visual type of the aura a child of the slot shows: red, blue or yellow.
constexpr uint8_t AuraOfSlot(int32_t slot) { return static_cast<uint8_t>(slot + 2); }

}  // namespace KwM::Player
