#pragma once

#include <string>

#include "SourceLines.h"
#include "model/conversation/Conversation.h"

namespace DemoData {

// A conversation script written as text, one command a line: the command's name, then its fields
// separated by "|" (see data/conversations/README.md).
class ConversationSource {
public:
    // False with a message naming the line when the source is not valid.
    static bool Parse(const SourceLines& source, KwM::Game::ConversationScript& script, std::string& error);
};

}  // namespace DemoData
