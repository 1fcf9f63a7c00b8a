#pragma once

#include <cstdint>
#include <string_view>

#include "model/client/Trap.h"
#include "model/common/TrapKindTable.h"
#include "model/stage/StageUserParameter.h"

// The summoner traps on the clients (kinds 7 to 10): bought like traps, but what the server places
// is their unit, never the trap. The client's trap serves the placement test and the HUD, so it
// asks the price the server will.
namespace KwM::Trap {

// Its price follows the rules' table: the bomb's and the mines' fall by a tenth a first level; the
// decoy's levels change the decoy, not its price.
class SummonerTrap : public Game::Trap {
protected:
    explicit SummonerTrap(std::string_view prefix);
};

// Kind 7: a decoy on the players' side.
class DecoySummoner : public SummonerTrap {
public:
    static constexpr uint8_t kKind = 7;

    DecoySummoner() : SummonerTrap(Game::TrapPrefix(kKind)) {}
    uint8_t GetTrapKind() const override { return kKind; }
};

// Kind 8: a bomb on the enemy side.
class BombSummoner : public SummonerTrap {
public:
    static constexpr uint8_t kKind = 8;

    BombSummoner() : SummonerTrap(Game::TrapPrefix(kKind)) {}
    uint8_t GetTrapKind() const override { return kKind; }
};

// Kind 9: a stun mine on the players' side.
class StunMineSummoner : public SummonerTrap {
public:
    static constexpr uint8_t kKind = 9;

    StunMineSummoner() : SummonerTrap(Game::TrapPrefix(kKind)) {}
    uint8_t GetTrapKind() const override { return kKind; }
};

// Kind 10: a mine bomb on the players' side.
class MineBombSummoner : public SummonerTrap {
public:
    static constexpr uint8_t kKind = 10;

    MineBombSummoner() : SummonerTrap(Game::TrapPrefix(kKind)) {}
    uint8_t GetTrapKind() const override { return kKind; }
};

}  // namespace KwM::Trap
