#pragma once

#include <cstdint>

#include "model/client/CharactorAffecter.h"
#include "model/common/TrapKindTable.h"
#include "model/trap/EffectFloor.h"

namespace KwM::Trap {

// The clients' copy of a debuff (object type 3): the character takes the scale more of the hits
// this peer works out, until the server's decrement removes it.
class DebuffFloorAffecter : public Game::CharactorAffecter {
public:
    static constexpr uint8_t kObjectType = 3;

    DebuffFloorAffecter();
    void Apply(Game::Charactor& character) override;
    const char* GetName() const override { return "__DebuffFloor"; }

    float scale = 0.0f;
};

// Trap kind 15 on the clients: its debuffs are the server's, and its levels change only what the
// server draws (no level cheapens it), so its own cycle never starts.
class DebuffFloor : public EffectFloor {
public:
    static constexpr uint8_t kKind = 15;

    DebuffFloor() : EffectFloor(Game::TrapPrefix(kKind)) {}
    uint8_t GetTrapKind() const override { return kKind; }
    bool CanFire() const override { return false; }
};

}  // namespace KwM::Trap
