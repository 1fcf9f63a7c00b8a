#pragma once

#include <cstdint>

#include "model/common/TrapKindTable.h"
#include "model/trap/Blocker.h"

namespace KwM::Trap {

// Trap kind 5 on the clients: the price and the HP of the server's copy, and the refund the HUD
// offers, by the same rules.
class Barricade : public Blocker {
public:
    static constexpr uint8_t kKind = 5;

    Barricade() : Blocker(Game::TrapPrefix(kKind)) {}
    uint8_t GetTrapKind() const override { return kKind; }
    int32_t GetSellValue() const override;
};

}  // namespace KwM::Trap
