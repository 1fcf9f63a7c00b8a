#pragma once

#include <cstdint>

#include "model/common/TrapKindTable.h"
#include "model/trap/SBlocker.h"

namespace KwM::Trap {

// Trap kind 20, placed only by the stage: a stone in the enemies' way until it is broken.
class SNatureStone : public SBlocker {
public:
    static constexpr uint8_t kKind = 20;

    SNatureStone() : SBlocker(Game::TrapPrefix(kKind)) {}
    uint8_t GetTrapKind() const override { return kKind; }
};

}  // namespace KwM::Trap
