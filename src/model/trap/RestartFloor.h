#pragma once

#include <cstdint>

#include "model/common/TrapKindTable.h"
#include "model/trap/EffectFloor.h"

namespace KwM::Trap {

// Trap kind 13 on the clients: what it does is the server's, shown through the state it reports.
class RestartFloor : public EffectFloor {
public:
    static constexpr uint8_t kKind = 13;

    RestartFloor() : EffectFloor(Game::TrapPrefix(kKind)) { executingDelay = 30; }
    uint8_t GetTrapKind() const override { return kKind; }
    bool CanFire() const override { return false; }
};

}  // namespace KwM::Trap
