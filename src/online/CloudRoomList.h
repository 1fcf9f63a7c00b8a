#pragma once

#include <vector>

#include "cloud/common/JVector.h"
#include "cloud/matchmaking/Room.h"
#include "session/network/RoomInfo.h"

namespace Network {

// The online transport's room list: the room service's lobby list read into `RoomInfo` records,
// one per listed room and in the service's order, rebuilt whenever the service sends a new list.
class CloudRoomList {
public:
    void Rebuild(const Cloud::Common::JVector<Cloud::Matchmaking::Room*>& serviceRooms);
    const std::vector<RoomInfo>& Rooms() const { return rooms_; }

private:
    std::vector<RoomInfo> rooms_;
};

}  // namespace Network
