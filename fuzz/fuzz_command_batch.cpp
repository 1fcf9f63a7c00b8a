// Decodes arbitrary bytes as a batch of game commands, as a peer's message would arrive. A rejected
// batch must leave nothing behind; an accepted one must have used every byte, and encoding what
// was decoded must give a batch of the same length that decodes to the same commands.
#include <cstdint>
#include <vector>

#include "FuzzInput.h"
#include "model/command/Command.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using KwM::Game::Command;
    KwM::Game::CommandList decoded;
    if (!Command::ReadCommands({data, size}, decoded)) {
        Check(decoded.empty());
        return 0;
    }
    std::vector<uint8_t> encoded;
    Command::WriteCommands(decoded, encoded);
    Check(encoded.size() == size);

    KwM::Game::CommandList again;
    Check(Command::ReadCommands(encoded, again));
    Check(again.size() == decoded.size());
    for (size_t i = 0; i < again.size(); ++i) {
        Check(again[i]->GetId() == decoded[i]->GetId());
    }
    std::vector<uint8_t> reencoded;
    Command::WriteCommands(again, reencoded);
    Check(reencoded == encoded);
    return 0;
}
