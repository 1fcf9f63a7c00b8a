#pragma once

#include <cstdint>
#include <vector>

#include "session/network/RoomInfo.h"

namespace KwM::Scenes {

// The keys this game puts into the names of the rooms it creates.
inline constexpr char16_t kRoomApplicationKey[] = u"KELVO_PC";
inline constexpr char16_t kRoomVersionKey[] = u"5015";

// The state under which the lounge lists a room of this game.
enum LoungeRoomState : int32_t {
    kLoungeRoomJoinable = 0,
    kLoungeRoomFull = 1,
    kLoungeRoomClosed = 2,  // a game is being played
    kLoungeRoomOtherVersion = 3,
};

LoungeRoomState ClassifyLoungeRoom(const Network::RoomInfo& room);

// Drops rooms of other games, sets every remaining room's lounge state and orders the list by
// state; rooms of the same state come in no particular order.
void ArrangeLoungeRooms(std::vector<Network::RoomInfo>& rooms);

}  // namespace KwM::Scenes
