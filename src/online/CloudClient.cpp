/*
 * Carries the room service's list updates into the transport's own room list.
 */
#include "online/CloudClient.h"

namespace Network {

CloudClient::CloudClient(RoomServiceSettings settings, const Cloud::Matchmaking::PeerConnectionFactory& makeConnection)
    : lib_(std::move(settings), makeConnection)
{
    // The callback holds a bare `this`, so the client must not move while lib_ can call it.
    lib_.SetRoomListCallback([this] { RebuildRoomList(); });
}

void CloudClient::RebuildRoomList() { roomList_.Rebuild(lib_.GetClient().getRoomList()); }

std::unique_ptr<Client> MakeCloudClient() { return std::make_unique<CloudClient>(LoadRoomServiceSettings()); }

}  // namespace Network
