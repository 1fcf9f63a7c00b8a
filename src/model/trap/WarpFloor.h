#pragma once

#include <cstdint>

#include "model/client/Trap.h"
#include "model/trap/SWarpFloor.h"

namespace KwM::Trap {

// Trap kind 19 on the clients: free, never hit, never sold; the server carries the heroines.
class WarpFloor : public Game::Trap {
public:
    static constexpr uint8_t kKind = SWarpFloor::kKind;

    WarpFloor()
    {
        coolTime = SWarpFloor::kCoolTime;
        executingDelay = SWarpFloor::kExecutingDelay;
    }
    uint8_t GetTrapKind() const override { return kKind; }
    bool CanFire() const override { return false; }
    void OnLocalHit(int32_t, const Game::ClientDamageInfo&) override {}
};

}  // namespace KwM::Trap
