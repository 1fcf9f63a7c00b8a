#pragma once

#include <string>

#include "session/network/Client.h"

namespace Kw::Scenes {

// What the lounge, the room and a game tell a player whose room service stopped.
inline constexpr const char16_t* kServiceStoppedNotice = u"ルームサービスが停止したため、\n切断されました。";

// What the lounge tells a player whose connection to the room service failed or ended: that no
// service answered (and which address was tried, with the addresses its name resolved to), that
// the service is full or stopped, or that the connection was ended, with the reason where the
// service gave one. `whileConnecting` tells the two apart where the transport cannot say why;
// `nameServer` is the address the player's settings name.
std::u16string ConnectionEndNotice(const Network::ConnectionEnd& end, bool whileConnecting,
                                   const std::u16string& nameServer);

}  // namespace Kw::Scenes
