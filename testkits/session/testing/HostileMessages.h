#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "model/command/Command.h"
#include "session/NetworkCommand.h"

namespace KwM::Scenes::Testing {

// Makes the messages of a hostile peer from a stream of bytes (a fuzzer's input, or a random
// generator's output): the server's own commands forged (a start on any stage, room snapshots, game
// state, chat), a member's commands in its own or another member's name, choices of any value
// (heroines, traps and levels out of range, stages with and without files, names and chat lines far
// beyond what a player types), game commands for any player and object with any field, the debug
// commands, and bytes that are no message at all.
class HostileMessages {
public:
    using Bytes = std::function<uint8_t()>;

    // The member ids the peer knows: the host's, another member's, its own.
    struct Members {
        int32_t host = 1;
        int32_t other = 2;
        int32_t self = 3;
    };

    explicit HostileMessages(Bytes next) : next(std::move(next)) {}

    // One message, ready to send.
    std::vector<uint8_t> Next(const Members& members);

private:
    ReferencePtr<NetworkCommand> Command(const Members& members);
    ReferencePtr<NetworkCommand> ServerCommand(uint8_t kind);
    int32_t MemberId(const Members& members);
    int32_t Value();
    int32_t Level();
    uint16_t Route();
    int32_t StageId();
    std::u16string Text();
    Game::CommandList GameCommands();
    ReferencePtr<Game::Command> GameCommand();
    int32_t Int32();

    Bytes next;
};

}  // namespace KwM::Scenes::Testing
