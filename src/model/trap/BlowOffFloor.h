#pragma once

#include <cstdint>

#include "model/client/AimGuide.h"
#include "model/common/TrapKindTable.h"
#include "model/trap/EffectFloor.h"

namespace KwM::Trap {

// Trap kind 6 on the clients: its pushes are the server's; it shows the strip it pushes along while
// it is being placed.
class BlowOffFloor : public EffectFloor {
public:
    static constexpr uint8_t kKind = 6;

    BlowOffFloor() : EffectFloor(Game::TrapPrefix(kKind)) { executingDelay = 30; }
    uint8_t GetTrapKind() const override { return kKind; }
    bool CanFire() const override { return false; }
    Game::AimGuide GetPlacementShape() const override
    {
        return {.shape = Game::AimGuide::kRectangle, .width = 32.0f, .length = 64.0f, .centreDistance = 48.0f};
    }
};

}  // namespace KwM::Trap
