#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "session/NetworkCommand.h"

namespace KwM::Scenes {

// What crosses between the host's frames and the server thread without either waiting for the
// other's work: the lists of game commands that peers sent since the last tick took them, and the
// commands the ticks queued for the host to send. Its lock is held only to move them.
class ServerHandover {
public:
    // A list of game commands handed in by the main thread, which the next tick checks and takes.
    struct HandedIn {
        NetworkCommandList commands;
        int32_t senderId;
    };

    // Keeps a list that holds game commands and nothing else for the next tick; false, keeping
    // nothing, for any other list.
    bool HandIn(const NetworkCommandList& commands, int32_t senderId);
    // Everything handed in since the last call, in order.
    std::vector<HandedIn> TakeHandedIn();
    // Moves the tick's queued commands, in order, behind those still waiting for the host.
    void HandOut(NetworkCommandList& queued);
    // Moves everything handed out, in order, to the end of the list.
    void TakeHandedOut(NetworkCommandList& list);
    void Clear();

private:
    std::mutex lock;
    std::vector<HandedIn> handedIn;
    NetworkCommandList handedOut;
};

}  // namespace KwM::Scenes
