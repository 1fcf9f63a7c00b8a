// Decodes the input as a message of session commands, as a peer could send it. A message must be
// taken whole or refused, never make more commands than its bytes can hold, and what it decodes to
// must encode and decode again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "session/NetworkCommand.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using KwM::Scenes::NetworkCommand;
    KwM::Scenes::NetworkCommandList commands;
    if (!NetworkCommand::ReadList(std::span<const uint8_t>(data, size), commands)) {
        if (!commands.empty()) {
            std::abort();
        }
        return 0;
    }
    if (commands.size() > size / 4) {
        std::abort();
    }
    std::vector<uint8_t> encoded;
    NetworkCommand::WriteList(commands, encoded);
    KwM::Scenes::NetworkCommandList again;
    std::vector<uint8_t> reencoded;
    if (!NetworkCommand::ReadList(encoded, again) || again.size() != commands.size()) {
        std::abort();
    }
    NetworkCommand::WriteList(again, reencoded);
    if (reencoded != encoded) {
        std::abort();
    }
    return 0;
}
