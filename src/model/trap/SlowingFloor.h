#pragma once

#include <cstdint>

#include "model/client/CharactorAffecter.h"
#include "model/common/TrapKindTable.h"
#include "model/trap/EffectFloor.h"

namespace KwM::Trap {

// The clients' mark of a walker on a slowing floor. It changes nothing: the server slows the
// walker, and its state shows the slower steps.
class SlowingFloorAffecter : public Game::CharactorAffecter {};

// Trap kind 1 on the clients: marks the walkers on its tile as the server's copy slows them, and
// runs its cycle at every step.
class SlowingFloor : public EffectFloor {
public:
    static constexpr uint8_t kKind = 1;
    static constexpr const char* kPrefix = Game::TrapPrefix(kKind);  // of its parameters

    SlowingFloor();
    uint8_t GetTrapKind() const override { return kKind; }
    void Update() override;
    // The server's terms that the client uses: the cost and the mark's frames.
    void ApplyReinforcement(const Game::Common::CommonUpgrades& upgrades, const Game::Common::TrapLevels& levels) override;

    float affectingTime = 0.0f;
};

}  // namespace KwM::Trap
