#pragma once

#include <cstdint>

#include "model/server/SItem.h"

namespace KwM::Game {

// The power-up that dying enemies drop: it cycles through four looks, 120 ticks each, and the look
// at pickup chooses which of the heroine's four attack levels rises.
class SItemPowerUp : public SItem {
public:
    static constexpr uint8_t kKind = 0;
    static constexpr int32_t kTicksPerLook = 120;
    static constexpr float kPickUpDistance = 16.0f;

    // The power-up counter raised by a pickup at the given look: the Spell, Sub1, Sub2, then the
    // normal attack.
    static int32_t SlotOfFrame(int32_t frame);

    uint8_t GetItemKind() const override { return kKind; }
    void Update() override;
    void OnPickUp(SPlayer& heroine) override;
};

}  // namespace KwM::Game
