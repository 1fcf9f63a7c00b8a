#pragma once

#include <cstdint>

#include "model/common/TrapKindTable.h"
#include "model/trap/EffectFloor.h"

namespace KwM::Trap {

// Trap kind 14 on the clients: its stuns are the server's, shown through the state it reports and
// the stuns the walkers hold, so its own cycle never starts.
class StunFloor : public EffectFloor {
public:
    static constexpr uint8_t kKind = 14;

    StunFloor() : EffectFloor(Game::TrapPrefix(kKind)) {}
    uint8_t GetTrapKind() const override { return kKind; }
    bool CanFire() const override { return false; }
};

}  // namespace KwM::Trap
