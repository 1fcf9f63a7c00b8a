#pragma once

#include <cstdint>

#include "model/common/TrapKindTable.h"
#include "model/trap/Blocker.h"

namespace KwM::Trap {

// Trap kind 20 on the clients.
class NatureStone : public Blocker {
public:
    static constexpr uint8_t kKind = 20;

    NatureStone() : Blocker(Game::TrapPrefix(kKind)) {}
    uint8_t GetTrapKind() const override { return kKind; }
};

}  // namespace KwM::Trap
