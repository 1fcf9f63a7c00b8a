#pragma once

#include <cstdint>

namespace KwM::Game {

// The phase of a game, sent to the clients in every state record: both worlds and the sessions
// read it.
enum GameState : uint8_t {
    kStateNotStarted = 0,
    kStateConversation = 1,
    kStatePreparation = 2,
    kStateWave = 3,
    kStateCleared = 4,
    kStateFailed = 5,
    kStateReturned = 6,
};

}  // namespace KwM::Game
