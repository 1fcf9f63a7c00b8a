#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "cloud/matchmaking/Client.h"
#include "online/RoomServiceSettings.h"
#include "session/network/Client.h"

namespace Network {

// The online transport's link to the room service: it owns the matchmaking client, hears its
// reports as its listener, keeps the transport state (Network::ClientState) and hands rooms'
// events to the session's callbacks. Every state change prints its line on standard output.
// Main thread only: the callbacks run inside Service.
class CloudLib : public Cloud::Matchmaking::Listener {
public:
    explicit CloudLib(RoomServiceSettings settings = RoomServiceSettings(),
                      const Cloud::Matchmaking::PeerConnectionFactory& makeConnection = &Cloud::Matchmaking::WirePeerConnection::make);
    CloudLib(const CloudLib&) = delete;
    CloudLib& operator=(const CloudLib&) = delete;

    void SetName(const std::u16string& name) { name_ = name; }
    bool Connect();
    void Disconnect();
    bool HostRoom(const std::u16string& roomName);
    bool JoinRoom(const std::u16string& roomName);
    // Leaves the room, or the room being entered once its entry has ended (the library leaves no
    // room it is still entering); leaving meanwhile, and no room event reaches the callbacks.
    void LeaveRoom();
    void SetRoomOpen(bool open);
    void Service() { client_.service(true); }
    // Refused (false) outside a room, for a negative count and beyond Settings::kMaxOnlineMessageBytes.
    bool Send(const uint8_t* bytes, int32_t count);
    // -1 before a room has been entered.
    int32_t GetOwnId() const { return client_.getLocalPlayer().getNumber(); }
    // The player that created the room: the lowest number when the room was entered.
    int32_t GetHostId() const { return hostId_; }
    int32_t GetState() const { return state_; }
    // Why the last connection failed or ended, from the room service's status and how far the
    // client had got: no answer while connecting to a server (with the addresses its name resolved
    // to that were tried), the service full (it said so, or closed a TCP link before it answered),
    // the service stopped (it said so), or an end with the status as its code.
    ConnectionEnd GetConnectionEnd() const { return end_; }

    void SetReceiveCallback(ReceiveCallback callback) { receive_ = std::move(callback); }
    void SetJoinCallback(MemberCallback callback) { join_ = std::move(callback); }
    void SetLeaveCallback(MemberCallback callback) { leave_ = std::move(callback); }
    void SetRoomListCallback(std::function<void()> callback) { roomList_ = std::move(callback); }

    Cloud::Matchmaking::Client& GetClient() { return client_; }

    // Listener.
    void debugReturn(int level, const Cloud::Common::JString& line) override {}
    void OnConnectionError(int errorCode) override;
    void clientErrorReturn(int errorCode) override;
    void OnWarning(int warningCode) override {}
    void serverErrorReturn(int errorCode) override;
    void OnPlayerJoined(int playerNumber, const Cloud::Common::JVector<int>& playerNumbers,
                        const Cloud::Matchmaking::Player* player) override;
    void OnPlayerLeft(int playerNumber, bool isInactive) override;
    // Only event 0 holding a byte array under the byte key 0 is a message; anything else is dropped.
    void OnCustomEvent(int playerNumber, uint8_t eventCode, const Cloud::Common::Object& content) override;
    void OnConnectResult(int errorCode, const Cloud::Common::JString& errorString, const Cloud::Common::JString& cluster) override;
    void OnDisconnected() override { SetState(kStateDisconnected, true); }
    void OnCreateRoomResult(int localPlayerNumber, const Cloud::Common::Hashtable& roomProperties,
                            const Cloud::Common::Hashtable& playerProperties, int errorCode,
                            const Cloud::Common::JString& errorString) override;
    void OnJoinOrCreateRoomResult(int localPlayerNumber, const Cloud::Common::Hashtable& roomProperties,
                                  const Cloud::Common::Hashtable& playerProperties, int errorCode,
                                  const Cloud::Common::JString& errorString) override;
    void OnJoinRoomResult(int localPlayerNumber, const Cloud::Common::Hashtable& roomProperties,
                          const Cloud::Common::Hashtable& playerProperties, int errorCode,
                          const Cloud::Common::JString& errorString) override;
    void OnJoinRandomRoomResult(int localPlayerNumber, const Cloud::Common::Hashtable& roomProperties,
                                const Cloud::Common::Hashtable& playerProperties, int errorCode,
                                const Cloud::Common::JString& errorString) override;
    void OnLeftRoom(int errorCode, const Cloud::Common::JString& errorString) override;
    void OnJoinLobbyResult() override {}
    void OnLeaveLobbyResult() override {}
    void onRoomListUpdate() override;
    // Takes the region at the configured index, or the last one of a shorter list.
    void OnAvailableRegions(const Cloud::Common::JVector<Cloud::Common::JString>& regions,
                            const Cloud::Common::JVector<Cloud::Common::JString>& addresses) override;

private:
    // Stores the state and prints the line of the state entered ("SameState" first when unchanged).
    void SetState(int32_t state, bool forced);
    // What a create or join result leaves: in the room, or back on the master server; or, with a
    // leave asked meanwhile, the leave.
    void EnteredRoom(int errorCode);
    // Asks the library to leave the room; one that cannot be left ends the connection.
    void SendLeave();
    // The server the client is connecting to or connected to, as it was addressed.
    std::u16string CurrentServer() const;
    // An end of the cause and code at the current server.
    ConnectionEnd EndOf(ConnectionEnd::Cause cause, int32_t code) const;

    RoomServiceSettings settings_;
    // Mutable because the client makes its local player's record when first asked for it.
    mutable Cloud::Matchmaking::Client client_;
    std::u16string name_;
    int32_t state_ = kStateDisconnected;
    int32_t hostId_ = -1;
    // A leave was asked while the room was being entered.
    bool leaveAfterEntry_ = false;
    ConnectionEnd end_;
    ReceiveCallback receive_;
    MemberCallback join_;
    MemberCallback leave_;
    std::function<void()> roomList_;
};

}  // namespace Network
