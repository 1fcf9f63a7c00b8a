/*
 * Encodes the held game commands into a new byte vector and decodes bytes back into that same
 * list.
 */
#include "session/GameCommandBatch.h"

namespace KwM::Scenes {

std::vector<uint8_t> GameCommandBatch::EncodeBatch() const
{
    std::vector<uint8_t> bytes;
    Game::Command::WriteCommands(commands_, bytes);
    return bytes;
}

bool GameCommandBatch::DecodeBatch(std::span<const uint8_t> bytes)
{
    return Game::Command::ReadCommands(bytes, commands_);
}

}  // namespace KwM::Scenes
