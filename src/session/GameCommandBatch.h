#pragma once

#include <span>
#include <vector>

#include "model/command/Command.h"

namespace KwM::Scenes {

// The batch of game commands that the two game-command session commands (kinds 4 and 16) carry. On
// the wire it is an int32 byte length, then the batch in the game commands' own format.
class GameCommandBatch {
public:
    // Holds the given commands (one reference each of its own) in place of those it held; the
    // caller keeps its references.
    void SetCommands(const Game::CommandList& commands) { commands_ = commands; }
    const Game::CommandList& GetCommands() const { return commands_; }

    // Encodes the batch into bytes of its own.
    std::vector<uint8_t> EncodeBatch() const;
    // Decodes a batch that came from a peer; false (and no commands) when it does not decode.
    bool DecodeBatch(std::span<const uint8_t> bytes);

private:
    Game::CommandList commands_;
};

}  // namespace KwM::Scenes
