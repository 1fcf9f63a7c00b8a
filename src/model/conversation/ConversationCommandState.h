#pragma once

#include <cstdint>
#include <memory>

#include "model/conversation/ConversationCommand.h"

namespace KwM::Game {

// A command that the conversation has started.
struct ConversationCommandState {
    std::shared_ptr<ConversationCommand> command;
    int32_t elapsed = 0;  // updates acted so far
    // A position transit starts from where its layer stood when the command started.
    float startX = 0.0f;
    float startY = 0.0f;

    bool IsRunning() const { return command->GetWaitTime() >= elapsed; }
};

}  // namespace KwM::Game
