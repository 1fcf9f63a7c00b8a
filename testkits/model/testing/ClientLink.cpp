/*
 * Carries command batches between a server and a client world as bytes. Both directions are
 * encoded and decoded again, so the receiver works on decoded copies and not on the sender's
 * command objects.
 */
#include "model/testing/ClientLink.h"

namespace KwM::Game::Testing {

CommandList ThroughWire(const CommandList& commands, std::string* error)
{
    std::vector<uint8_t> bytes;
    Command::WriteCommands(commands, bytes);
    CommandList decoded;
    Command::ReadCommands(bytes, decoded, error);
    return decoded;
}

bool ClientLink::Deliver(const CommandList& serverBatch)
{
    std::vector<uint8_t> bytes;
    Command::WriteCommands(serverBatch, bytes);
    return DeliverBytes(bytes);
}

bool ClientLink::DeliverBytes(const std::vector<uint8_t>& bytes)
{
    CommandList decoded;
    // Cleared first, so the text left after a call concerns that call alone. A failed read returns
    // before the world is given any command.
    lastError_.clear();
    if (!Command::ReadCommands(bytes, decoded, &lastError_)) return false;
    world_.ApplyServerCommands(decoded);
    return true;
}

CommandList ClientLink::StepAndCollect()
{
    world_.Step();
    return Collect();
}

CommandList ClientLink::Collect()
{
    CommandList sent;
    world_.SendPlayerInput(sent);
    return ThroughWire(sent);
}

}  // namespace KwM::Game::Testing
