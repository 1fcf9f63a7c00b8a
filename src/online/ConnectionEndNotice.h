#pragma once

#include <string>

#include "session/network/Client.h"

namespace Kw::Scenes {

// What the lounge tells a player whose connection to the room service failed or ended: that no
// service answered (and which address was tried), that the service is full, or that the connection
// was ended, with the reason where the service gave one. `whileConnecting` tells the two apart
// where the transport cannot say why; `nameServer` is the address the player's settings name.
std::u16string ConnectionEndNotice(const Network::ConnectionEnd& end, bool whileConnecting,
                                   const std::u16string& nameServer);

}  // namespace Kw::Scenes
