#pragma once

#include <vector>

#include "online/CloudLib.h"
#include "online/CloudRoomList.h"
#include "Settings.h"
#include "session/network/Client.h"

namespace Network {

// The online session's transport: a room of the room service. Its peers meet through the service,
// and each message travels as one room event to every player of the room, the sender included.
// The room list is the service's lobby list, read anew on every update the service sends.
class CloudClient : public Client {
public:
    explicit CloudClient(RoomServiceSettings settings = RoomServiceSettings(),
                         const Cloud::Matchmaking::PeerConnectionFactory& makeConnection = &Cloud::Matchmaking::WirePeerConnection::make);

    void SetName(const std::u16string& name) override { lib_.SetName(name); }
    bool Connect() override { return lib_.Connect(); }
    void Disconnect() override { lib_.Disconnect(); }
    bool HostRoom(const std::u16string& roomName) override { return lib_.HostRoom(roomName); }
    bool JoinRoom(const std::u16string& roomName) override { return lib_.JoinRoom(roomName); }
    void LeaveRoom() override { lib_.LeaveRoom(); }
    void SetRoomOpen(bool open) override { lib_.SetRoomOpen(open); }
    void Service() override { lib_.Service(); }
    bool Send(const uint8_t* bytes, int32_t count) override { return lib_.Send(bytes, count); }
    ConnectionEnd GetConnectionEnd() const override { return lib_.GetConnectionEnd(); }
    ConnectionEnd GetEntryEnd() const override { return lib_.GetEntryEnd(); }
    int32_t GetMaxMessageBytes() const override { return Settings::kMaxOnlineMessageBytes; }
    int32_t GetOwnId() const override { return lib_.GetOwnId(); }
    int32_t GetHostId() const override { return lib_.GetHostId(); }
    int32_t GetState() const override { return lib_.GetState(); }
    const std::vector<RoomInfo>& GetRoomList() const override { return roomList_.Rooms(); }
    void SetJoinCallback(MemberCallback callback) override { lib_.SetJoinCallback(std::move(callback)); }
    void SetLeaveCallback(MemberCallback callback) override { lib_.SetLeaveCallback(std::move(callback)); }
    void SetReceiveCallback(ReceiveCallback callback) override { lib_.SetReceiveCallback(std::move(callback)); }
    // The mode is the native transport's.
    bool SetMode(int32_t mode) override { return true; }

    // Reads the service's room list into the transport's.
    void RebuildRoomList();

    CloudLib& GetLib() { return lib_; }

private:
    // Declared first so that it goes last: the room list's callback points here.
    CloudLib lib_;
    CloudRoomList roomList_;
};

// Makes the online transport with the built-in settings and the room-service file's changes;
// installed at start-up as the maker of kind 1.
std::unique_ptr<Client> MakeCloudClient();

}  // namespace Network
