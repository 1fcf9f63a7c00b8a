#pragma once

#include <cstdint>

#include "model/common/TrapKindTable.h"
#include "model/trap/EffectFloor.h"

namespace KwM::Trap {

// Trap kind 2 on the clients: its strikes are the server's, shown through the state it reports, so
// its own cycle never starts.
class AttackingFloor : public EffectFloor {
public:
    static constexpr uint8_t kKind = 2;

    AttackingFloor() : EffectFloor(Game::TrapPrefix(kKind)) {}
    uint8_t GetTrapKind() const override { return kKind; }
    bool CanFire() const override { return false; }
};

}  // namespace KwM::Trap
