#pragma once

#include <cstdint>

#include "model/common/TrapKindTable.h"
#include "model/trap/EffectFloor.h"

namespace KwM::Trap {

// Trap kind 4 on the clients: its burns are the server's; its cycle runs at every step while a
// walker stands on the tile, so that its view burns with it.
class DoTFloor : public EffectFloor {
public:
    static constexpr uint8_t kKind = 4;

    DoTFloor() : EffectFloor(Game::TrapPrefix(kKind)) {}
    uint8_t GetTrapKind() const override { return kKind; }
    bool CanFire() const override
    {
        bool occupied = false;
        ForEachWalker([&](Game::Enemy&) { occupied = true; });
        return occupied;
    }
};

}  // namespace KwM::Trap
