/*
 * Carries work between two threads through two queues under one mutex. Peers' lists enter whole
 * through HandIn and leave by TakeHandedIn, while the server's commands pass through HandOut and
 * TakeHandedOut.
 */
#include "session/ServerHandover.h"

#include <algorithm>
#include <iterator>

#include "session/NetworkCommands.h"

namespace KwM::Scenes {

bool ServerHandover::HandIn(const NetworkCommandList& commands, int32_t senderId)
{
    // An empty list is tested apart because all_of is true for it; a single null entry refuses the
    // whole list.
    const bool gameCommandsOnly = !commands.empty() && std::ranges::all_of(commands, [](const auto& command) {
        return command && command->GetKind() == NetworkCommand_C2S_GameCommand::kKind;
    });
    if (!gameCommandsOnly) return false;
    std::lock_guard guard(lock);
    handedIn.push_back({commands, senderId});
    return true;
}

std::vector<ServerHandover::HandedIn> ServerHandover::TakeHandedIn()
{
    std::vector<HandedIn> taken;
    std::lock_guard guard(lock);
    // Swapping with an empty vector empties the queue, so no list is taken twice.
    taken.swap(handedIn);
    return taken;
}

void ServerHandover::HandOut(NetworkCommandList& queued)
{
    std::lock_guard guard(lock);
    std::ranges::move(queued, std::back_inserter(handedOut));
    queued.clear();
}

void ServerHandover::TakeHandedOut(NetworkCommandList& list)
{
    std::lock_guard guard(lock);
    std::ranges::move(handedOut, std::back_inserter(list));
    handedOut.clear();
}

void ServerHandover::Clear()
{
    std::lock_guard guard(lock);
    handedIn.clear();
    handedOut.clear();
}

}  // namespace KwM::Scenes
