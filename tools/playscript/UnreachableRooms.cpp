/*
 * Plays an online client that never gets through, counting Service calls from Connect until it
 * gives up.
 */
#include "UnreachableRooms.h"

#include <memory>

namespace PlayScript {

void UnreachableRooms::Install()
{
    Network::SetOnlineClientMaker([] { return std::make_unique<UnreachableRooms>(); });
}

bool UnreachableRooms::Connect()
{
    state_ = Network::kStateConnecting;
    services_ = 0;
    return true;
}

void UnreachableRooms::Service()
{
    // The 40th call disconnects; later ones change nothing until Connect.
    if (state_ == Network::kStateConnecting && ++services_ >= kServicesBeforeGivingUp) {
        state_ = Network::kStateDisconnected;
    }
}

}  // namespace PlayScript
