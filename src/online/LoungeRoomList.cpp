/*
 * Filters rooms by application key, then gives each a state that doubles as its sort rank.
 */
#include "online/LoungeRoomList.h"

#include <algorithm>

namespace KwM::Scenes {

// The first match wins: a closed room with two players is full (1), not closed (2).
LoungeRoomState ClassifyLoungeRoom(const Network::RoomInfo& room)
{
    if (room.versionKey != kRoomVersionKey) {
        return kLoungeRoomOtherVersion;
    }
    if (room.playerCount >= 2) {
        return kLoungeRoomFull;
    }
    return room.open ? kLoungeRoomJoinable : kLoungeRoomClosed;
}

void ArrangeLoungeRooms(std::vector<Network::RoomInfo>& rooms)
{
    std::erase_if(rooms, [](const Network::RoomInfo& room) { return room.applicationKey != kRoomApplicationKey; });
    for (Network::RoomInfo& room : rooms) {
        room.loungeState = ClassifyLoungeRoom(room);
    }
    // Needs the states stored above; the enum's values are the order, joinable (0) first.
    std::sort(rooms.begin(), rooms.end(),
              [](const Network::RoomInfo& a, const Network::RoomInfo& b) { return a.loungeState < b.loungeState; });
}

}  // namespace KwM::Scenes
