#pragma once

#include <cstdint>

#include "model/command/Command.h"
#include "model/stage/StageUserParameter.h"

namespace KwM::Scenes {

class ServerGame;

// Decides which game commands of a peer reach the server world. A command acts only for its
// sender's own player: it may move and fire only that player's heroine, place, sell and rearrange
// only that player's traps, and press start only for that player. Pausing, giving up the stage,
// the tutorial's item drop and the debug commands act only in an offline game, where the one peer
// is the host itself. What the design leaves to the clients, the hits their own shots make, is
// bounded to what a shot can do. Used under the server's lock.
class GameCommandGate {
public:
    GameCommandGate(const ServerGame& game, const Game::Common::StageUserParameter& setups, bool offline)
        : game(game), setups(setups), offline(offline)
    {
    }

    // False when the command must not reach the world; a reported hit may be bounded in place.
    bool Admit(Game::Command& command, int32_t playerNumber) const;

private:
    bool IsOwnHeroine(int32_t objectId, int32_t playerNumber) const;
    bool IsOwnTrap(int32_t objectId, int32_t playerNumber) const;
    bool IsRearrangement(const std::array<uint8_t, 4>& kinds, int32_t playerNumber) const;

    const ServerGame& game;
    const Game::Common::StageUserParameter& setups;
    const bool offline;
};

}  // namespace KwM::Scenes
