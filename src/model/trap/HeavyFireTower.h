#pragma once

#include <cstdint>

#include "model/common/TrapKindTable.h"
#include "model/trap/Tower.h"

namespace KwM::Trap {

// Trap kind 11 on the clients.
class HeavyFireTower : public Tower {
public:
    static constexpr uint8_t kKind = 11;

    HeavyFireTower() : Tower(Game::TrapPrefix(kKind)) {}
    uint8_t GetTrapKind() const override { return kKind; }
};

}  // namespace KwM::Trap
