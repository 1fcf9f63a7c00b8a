#pragma once

#include <cstdint>

#include "cloud/common/Hashtable.h"
#include "cloud/common/JVector.h"
#include "cloud/common/Logger.h"
#include "cloud/matchmaking/AuthenticationValues.h"
#include "cloud/matchmaking/LobbyStats.h"
#include "cloud/matchmaking/PeerConnection.h"
#include "cloud/matchmaking/RaiseEventOptions.h"
#include "cloud/matchmaking/RoomOptions.h"
#include "cloud/wire/Parameters.h"

namespace Cloud::Matchmaking {

// The room service's operations as requests on a peer connection: each encoder builds the
// operation's parameters in the service's order and queues the request. Nothing here keeps state
// or waits: the answers reach the client as operation responses. Unless stated otherwise a
// request goes reliable, on channel 0, unencrypted, and the result is whether it was queued.
class Peer {
public:
    explicit Peer(PeerConnectionPtr connection);

    PeerConnection& connection() { return *connection_; }
    const PeerConnection& connection() const { return *connection_; }
    Common::Logger& logger() { return logger_; }

    bool opJoinLobby(const Common::JString& lobbyName = Common::JString(), uint8_t lobbyType = 0);
    bool opLeaveLobby();
    bool opCreateRoom(const Common::JString& roomName, const RoomOptions& options, const Common::Hashtable& playerProperties,
                      const Common::JVector<Common::JString>& expectedUsers);
    // False without sending for an empty room name.
    bool opJoinRoom(const Common::JString& roomName, const RoomOptions& options, const Common::Hashtable& playerProperties,
                    bool createIfMissing, int32_t playerNumber, int32_t cacheSliceIndex,
                    const Common::JVector<Common::JString>& expectedUsers);
    bool opJoinRandomRoom(const Common::Hashtable& customRoomProperties, uint8_t maxPlayers, uint8_t matchingType,
                          const Common::JString& lobbyName, uint8_t lobbyType, const Common::JString& lobbyFilter,
                          const Common::JVector<Common::JString>& expectedUsers);
    bool opLeaveRoom(bool isComingBack, bool sendAuthCookie);
    // Sent on the options' channel, never encrypted; the cache-slice commands always reliable.
    bool opRaiseEvent(bool reliable, const Common::Object& content, uint8_t eventCode, RaiseEventOptions options);
    // Logs the request at INFO without its credentials (application id, secret, authentication
    // parameters and data).
    bool opAuthenticate(const Common::JString& appID, const Common::JString& appVersion, bool encrypted,
                        const AuthenticationValues& authenticationValues, bool requestLobbyStats, const Common::JString& region);
    // False without sending for no list or a count of 0.
    bool opFindFriends(const Common::JString* userIDs, int16_t count);
    bool opLobbyStats(const Common::JVector<LobbyStatsRequest>& lobbies);
    // A missing list sends nothing for its side; an empty one is sent as an empty array.
    bool opChangeGroups(const Common::JVector<uint8_t>* removeGroups, const Common::JVector<uint8_t>* addGroups);
    bool opWebRpc(const Common::JString& path, const Common::Object& parameters, bool sendAuthCookie);
    bool opWebRpc(const Common::JString& path);
    bool opGetRegions(bool encrypted, const Common::JString& appID);
    bool opSetPropertiesOfPlayer(int32_t playerNumber, const Common::Hashtable& properties,
                                 const Common::Hashtable& expectedProperties, WebFlags webFlags);
    bool opSetPropertiesOfRoom(const Common::Hashtable& properties, const Common::Hashtable& expectedProperties,
                               WebFlags webFlags);

    // The parameters opCreateRoom and opJoinRoom would send, without sending anything.
    static Wire::Parameters createRoomParameters(const Common::JString& roomName, const RoomOptions& options,
                                                 const Common::Hashtable& playerProperties,
                                                 const Common::JVector<Common::JString>& expectedUsers);
    static Wire::Parameters joinRoomParameters(const Common::JString& roomName, const RoomOptions& options,
                                               const Common::Hashtable& playerProperties, bool createIfMissing,
                                               int32_t playerNumber, int32_t cacheSliceIndex,
                                               const Common::JVector<Common::JString>& expectedUsers);

    // Queues a request built elsewhere (reliable, channel 0, unencrypted unless asked).
    bool send(uint8_t operationCode, const Wire::Parameters& parameters, bool reliable = true, uint8_t channel = 0,
              bool encrypt = false);

private:
    PeerConnectionPtr connection_;
    Common::Logger logger_;
};

}  // namespace Cloud::Matchmaking
