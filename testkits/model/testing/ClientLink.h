#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/client/World.h"
#include "model/command/Command.h"

namespace KwM::Game::Testing {

// The client world's end of a game as the session drives it, for tests and benchmarks: batches
// travel as the bytes a session would send, encoded with Command::WriteCommands and decoded with
// Command::ReadCommands, so that every field of every command crosses the wire.
class ClientLink {
public:
    explicit ClientLink(World& world) : world_(world) {}

    // Encodes and decodes one server batch and applies it to the client world. False (and nothing
    // applied) when the bytes did not decode.
    bool Deliver(const CommandList& serverBatch);
    // Applies a batch that arrived as bytes; false when they did not decode.
    bool DeliverBytes(const std::vector<uint8_t>& bytes);
    // One client step and the collection after it, as the server will decode it.
    CommandList StepAndCollect();
    // The collection alone (after a step the caller ran itself).
    CommandList Collect();

    const std::string& LastError() const { return lastError_; }
    World& GetWorld() const { return world_; }

private:
    World& world_;
    std::string lastError_;
};

// The commands of one class in a batch, in order.
template <class T>
std::vector<const T*> CommandsOf(const CommandList& commands)
{
    std::vector<const T*> found;
    for (const ReferencePtr<Command>& command : commands) {
        if (const T* typed = CommandCast<T>(command.get())) found.push_back(typed);
    }
    return found;
}

// Encodes and decodes a batch; the decoded copy is what a peer receives.
CommandList ThroughWire(const CommandList& commands, std::string* error = nullptr);

}  // namespace KwM::Game::Testing
