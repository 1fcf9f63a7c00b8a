#pragma once

#include <cstdint>

#include "model/client/Trap.h"

namespace KwM::Game {

// What the factory sets on a client trap kind that is built only by its creator: shape, the keys
// its cost and hit points come from, and its cycle.
struct TrapConstruction {
    enum Shape : uint8_t { kFloor, kTower, kBarricade };

    uint8_t kind;
    const char16_t* prefix;  // the tuning key prefix; "_Cost" and "_HP" follow
    Shape shape;
    bool costFromKey;
    bool hpFromKey;
    bool coolTimeFromKey;
    int32_t coolTime;
    int32_t executingDelay;
};

// The construction of the kind's row; asserts that the kind has one.
const TrapConstruction& FindTrapConstruction(uint8_t kind);
// Applies a construction row to a fresh trap, reading its keys from the parameter table.
void ApplyConstruction(Trap& trap, const TrapConstruction& construction);

// A client trap kind built by its creator alone, until the kind gets a class with behaviour.
template <uint8_t Kind>
class ConstructedTrap : public Trap {
public:
    ConstructedTrap() { ApplyConstruction(*this, FindTrapConstruction(Kind)); }
    uint8_t GetTrapKind() const override { return Kind; }
};

}  // namespace KwM::Game

namespace KwM::Trap {

using DoTTower = Game::ConstructedTrap<12>;
using RestartFloor = Game::ConstructedTrap<13>;
using WarpFloor = Game::ConstructedTrap<19>;
using NatureStone = Game::ConstructedTrap<20>;

}  // namespace KwM::Trap
