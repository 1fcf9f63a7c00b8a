#pragma once

#include <cstdint>

#include "model/common/TrapKindTable.h"
#include "model/trap/Tower.h"

namespace KwM::Trap {

// Trap kind 12 on the clients.
class DoTTower : public Tower {
public:
    static constexpr uint8_t kKind = 12;

    DoTTower() : Tower(Game::TrapPrefix(kKind)) {}
    uint8_t GetTrapKind() const override { return kKind; }
};

}  // namespace KwM::Trap
