#pragma once

#include <cstdint>

#include "model/player/SPlayerTavelBulletStanAffecter.h"

namespace KwM::Trap {

// The floors' stun: the heroines' stun, which the clients also hold as a stun of their own (object
// type 2) until the server drops it.
class SFloorStunAffecter : public Player::SPlayerTavelBulletStanAffecter {
public:
    static constexpr uint8_t kObjectType = 2;

    SFloorStunAffecter() { objectType = kObjectType; }
};

// Held by the walkers an attacking floor's spikes stunned.
class SAttackingFloorAffecter : public SFloorStunAffecter {
public:
    static constexpr const char* kName = "AttackingFloor";
};

// Held by the walkers a stun floor stunned.
class SStunFloorAffecter : public SFloorStunAffecter {
public:
    static constexpr const char* kName = "StunFloor";
};

}  // namespace KwM::Trap
