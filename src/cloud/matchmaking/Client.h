#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

#include "Settings.h"
#include "cloud/common/Hashtable.h"
#include "cloud/common/JVector.h"
#include "cloud/common/Logger.h"
#include "cloud/common/MemoryManagement.h"
#include "cloud/matchmaking/AuthenticationValues.h"
#include "cloud/matchmaking/Codes.h"
#include "cloud/matchmaking/FriendInfo.h"
#include "cloud/matchmaking/Listener.h"
#include "cloud/matchmaking/LobbyStats.h"
#include "cloud/matchmaking/MutablePlayer.h"
#include "cloud/matchmaking/MutableRoom.h"
#include "cloud/matchmaking/Peer.h"
#include "cloud/matchmaking/RaiseEventOptions.h"
#include "cloud/matchmaking/RoomOptions.h"
#include "cloud/matchmaking/WirePeerConnection.h"
#include "cloud/wire/WireListener.h"

namespace Cloud::Wire {
class EventData;
class OperationRequest;
class OperationResponse;
}  // namespace Cloud::Wire

namespace Cloud::Matchmaking {

// The room-service client: it walks from a name server (regions, authentication) to a region's
// master server (lobby, room list) and on to a room's game server, and back to the master server
// when it leaves the room. Every operation returns at once (false when refused in the current
// state or not queued); its outcome reaches the Listener during a later service. States are those
// of ClientState. One thread services the client and calls its operations.
class Client : public Wire::WireListener {
public:
    static constexpr uint8_t kNameServer = 0;
    static constexpr uint8_t kMasterServer = 1;
    // Pings a region-ping run times each address.
    static constexpr unsigned kPingsPerRegion = 5;
    // Most entries a property table from the service may hold; a game's hold a few dozen, and one
    // beyond this is refused whole (read as empty, with a warning).
    static constexpr unsigned kMaxPropertyEntries = 256;
    // Most rooms the lobby's list keeps; rooms beyond are left out, with a warning once a
    // connection. A lobby lists the rooms of this game's version, each for two players: 4,096 of
    // them hold 8,192 players, every link the local service keeps, and the lounge shows ten rooms a
    // page. No lobby the game meets comes near, and a list this long costs some 20 MB and a few
    // milliseconds an update.
    static constexpr unsigned kMaxListedRooms = 4096;

    // `makeConnection` makes the peer connection for this client and the protocol: by default
    // the peer facade's.
    Client(Listener& listener, const Common::JString& applicationID, const Common::JString& appVersion,
           uint8_t connectionProtocol, bool requestLobbyStats, uint8_t regionSelectionMode,
           const PeerConnectionFactory& makeConnection = &WirePeerConnection::make);
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;
    ~Client() override;

    // WireListener: what the peer reports.
    void onOperationResponse(const Wire::OperationResponse& response) override;
    void onStatusChanged(int statusCode) override;
    void onEvent(const Wire::EventData& event) override;
    void onPingResponse(const Common::JString& address, unsigned milliseconds) override;
    // Passes the line on to the Listener.
    void debugReturn(int level, const Common::JString& line) override;

    // Connects to a name server (type 0) or master server (type 1); a port is added to an address
    // without one. True when the peer accepted the connect.
    virtual bool connect(const AuthenticationValues& authenticationValues = AuthenticationValues(),
                         const Common::JString& userName = Common::JString(),
                         const Common::JString& serverAddress = Settings::kRoomServiceNameServer,
                         uint8_t serverType = kNameServer);
    virtual void disconnect();

    virtual void service(bool dispatchIncomingCommands = true);
    virtual void serviceBasic();
    virtual bool opCustom(const Wire::OperationRequest& request, bool reliable, uint8_t channel = 0, bool encrypt = false);
    virtual bool sendOutgoingCommands();
    virtual bool sendAcksOnly();
    virtual bool dispatchIncomingCommands();
    virtual bool establishEncryption();
    virtual void fetchServerTimestamp();
    virtual void resetTrafficStats();
    virtual void resetTrafficStatsMaximumCounters();
    virtual Common::JString& vitalStatsToString(Common::JString& out, bool all) const;

    virtual bool opJoinLobby(const Common::JString& lobbyName = Common::JString(), uint8_t lobbyType = 0);
    virtual bool opLeaveLobby();
    virtual bool opCreateRoom(const Common::JString& roomName, const RoomOptions& options = RoomOptions(),
                              const Common::JVector<Common::JString>& expectedUsers = Common::JVector<Common::JString>());
    virtual bool opJoinOrCreateRoom(const Common::JString& roomName, const RoomOptions& options = RoomOptions(),
                                    int32_t cacheSliceIndex = 0,
                                    const Common::JVector<Common::JString>& expectedUsers = Common::JVector<Common::JString>());
    virtual bool opJoinRoom(const Common::JString& roomName, int32_t rejoinPlayerNumber = 0, int32_t cacheSliceIndex = 0,
                            const Common::JVector<Common::JString>& expectedUsers = Common::JVector<Common::JString>());
    virtual bool opJoinRandomRoom(const Common::Hashtable& customRoomProperties = Common::Hashtable(), uint8_t maxPlayers = 0,
                                  uint8_t matchingType = 0, const Common::JString& lobbyName = Common::JString(),
                                  uint8_t lobbyType = 0, const Common::JString& sqlLobbyFilter = Common::JString(),
                                  const Common::JVector<Common::JString>& expectedUsers = Common::JVector<Common::JString>());
    virtual bool opLeaveRoom(bool willComeBack = false, bool sendAuthCookie = false);
    virtual bool opFindFriends(const Common::JString* friendsToFind, int16_t count);
    virtual bool opLobbyStats(const Common::JVector<LobbyStatsRequest>& lobbiesToQuery = Common::JVector<LobbyStatsRequest>());
    virtual bool opChangeGroups(const Common::JVector<uint8_t>* groupsToRemove, const Common::JVector<uint8_t>* groupsToAdd);
    // Only while awaiting a further custom-authentication step.
    virtual bool continueCustomAuthentication(const AuthenticationValues& authenticationValues);
    virtual bool opWebRpc(const Common::JString& uriPath);
    // Only in RegionSelectionMode::SELECT: authenticates for the region.
    virtual bool selectRegion(const Common::JString& selectedRegion);
    virtual bool reconnectAndRejoin();
    virtual bool opGetRegions(bool encrypted, const Common::JString& appID);
    virtual bool opSetPropertiesOfPlayer(int32_t playerNumber, const Common::Hashtable& properties,
                                         const Common::Hashtable& expectedProperties = Common::Hashtable(),
                                         const WebFlags& webFlags = WebFlags());
    virtual bool opSetPropertiesOfRoom(const Common::Hashtable& properties,
                                       const Common::Hashtable& expectedProperties = Common::Hashtable(),
                                       const WebFlags& webFlags = WebFlags());
    // Raises an event in the room (the peer's encoder).
    bool opRaiseEvent(bool reliable, const Common::Object& content, uint8_t eventCode,
                      const RaiseEventOptions& options = RaiseEventOptions());

    // A room of the lobby's list, made from its name and properties, and its deletion.
    virtual Room* createListedRoom(const Common::JString& name, const Common::Hashtable& properties);
    virtual void destroyListedRoom(const Room* room);
    virtual MutablePlayerFactory& getPlayerFactory();
    virtual MutableRoomFactory& getRoomFactory();
    virtual void pingBestRegion(unsigned pingsPerRegion);

    int getState() const { return state_; }
    const Common::JString& getRoomName() const { return roomName_; }
    const Common::JString& getMasterServerAddress() const { return masterServerAddress_; }
    const Common::JString& getGameServerAddress() const { return gameServerAddress_; }
    // What the connect to a game server that never answered told of its end (the addresses its
    // name resolved to), kept past the return to the master server for the failed entry's report.
    const Wire::Internal::ConnectReport& getUnansweredGameServerReport() const { return unansweredGameServer_; }
    const Common::JString& getCluster() const { return cluster_; }
    const Common::JString& getSelectedRegion() const { return selectedRegion_; }
    const Common::JString& getBestRegion() const { return bestRegion_; }
    const Common::JVector<Common::JString>& getRegions() const { return regions_; }
    const Common::JVector<Common::JString>& getRegionAddresses() const { return regionAddresses_; }
    const Common::JVector<Room*>& getRoomList() const { return roomList_; }
    const Common::JVector<Common::JString>& getRoomNameList() const { return roomNames_; }
    const Common::JVector<FriendInfo>& getFriendList() const { return friendList_; }
    uint32_t getFriendListAge() const { return friendListTimestamp_; }
    int32_t getCountPlayersOnline() const { return peerCount_ + masterPeerCount_; }
    int32_t getCountGamesRunning() const { return roomCount_; }
    int32_t getCountPlayersIngame() const { return peerCount_; }
    const AuthenticationValues& getAuthenticationValues() const { return authenticationValues_; }
    const Common::JString& getUserID() const { return authenticationValues_.getUserID(); }
    bool getIsInRoom() const { return state_ == ClientState::InRoom; }
    bool getIsInLobby() const { return state_ == ClientState::InLobby; }
    MutableRoom& getCurrentlyJoinedRoom();
    MutablePlayer& getLocalPlayer();
    Peer& getPeer() { return peer_; }
    Common::Logger& getLogger() { return logger_; }

    // The address with the default port of the protocol and server type when it has none.
    static Common::JString completeServerAddress(const Common::JString& address, uint8_t serverType, uint8_t connectionProtocol);

private:
    // The connection flow.
    bool connectToServer(const Common::JString& address);
    bool authenticate();
    void handleConnectionFlowError(int errorCode, const Common::JString& errorString);
    void giveUpGameServer();
    void continueAfterAuthentication();
    void onConnectToMasterFinished(bool returnedFromGameServer);
    void reportJoinResult(int localPlayerNumber, const Common::Hashtable& roomProperties,
                          const Common::Hashtable& playerProperties, int errorCode, const Common::JString& errorString);
    bool isOnGameServerSide() const;
    // Once a disconnect has been asked, only the end of the connection is taken up: an answer, an
    // event or a status that the peer still delivers meanwhile (over UDP it waits for the server's
    // acknowledgement) would take the journey on after the application gave it up.
    bool isDisconnecting() const { return state_ == ClientState::Disconnecting; }

    // Responses.
    void onAuthenticationResponse(const Wire::OperationResponse& response);
    void onAuthenticatedOnNameServer(const Wire::OperationResponse& response);
    void onRoomResponseOnMaster(const Wire::OperationResponse& response);
    void onRoomResponseOnGameServer(const Wire::OperationResponse& response);
    void onJoinRandomRoomResponse(const Wire::OperationResponse& response);
    void onLeaveRoomResponse();
    void onFindFriendsResponse(const Wire::OperationResponse& response);
    void onLobbyStatsResponse(const Wire::OperationResponse& response);
    void onRegionsResponse(const Wire::OperationResponse& response);
    void onWebRpcResponse(const Wire::OperationResponse& response);
    void installEncryption(const Common::Hashtable& encryptionData);
    // Leaves the master server for the game server named in the response.
    void goToGameServer(const Wire::OperationResponse& response);

    // Room operations.
    enum class RoomOperation { Create, JoinOrCreate, Join };
    bool sendRoomOperation(RoomOperation operation, const Common::JString& roomName, const RoomOptions* options,
                           int32_t rejoinPlayerNumber, int32_t cacheSliceIndex, const Common::JVector<Common::JString>& expectedUsers);
    void replaceCurrentRoom(const Common::JString& name, const Common::Hashtable& properties, const RoomOptions& options,
                            const Common::JVector<Common::JString>& expectedUsers);
    RoomOptions optionsOfCurrentRoom();
    bool refusedInRoom();

    // Events and bookkeeping.
    void onRoomListEvent(const Wire::EventData& event);
    void onRoomListUpdateEvent(const Wire::EventData& event);
    void onPropertiesChangedEvent(const Wire::EventData& event);
    void onLeaveEvent(const Wire::EventData& event);
    void onJoinEvent(const Wire::EventData& event);
    Common::JVector<LobbyStatsResponse> readLobbyStats(const Wire::Parameters& parameters, bool fromRequest) const;
    void clearRoomList();
    // Updates the listed room of that name, or lists a new one while the list has room for it.
    void listRoom(const Common::JString& name, const Common::Hashtable& properties);
    // Closes the gaps that removed rooms left in the list.
    void compactRoomList();
    // Logs the refusal at WARNING unless `reported` says it was logged before, and sets it.
    void reportOnce(bool& reported, const char16_t* refusal, int value);
    MutablePlayer* createLocalPlayer(int32_t number, const Common::Hashtable& properties);
    void destroyLocalPlayer();
    // The local player made again with the number, its custom properties, its name and the user id.
    void remakeLocalPlayer(int32_t number, Common::JString userID);
    void readoutProperties(Common::Hashtable& roomProperties, Common::Hashtable& playerProperties, bool severalPlayers,
                           int32_t targetPlayerNumber);
    // Whether the value is a property table of more than kMaxPropertyEntries entries (logged).
    bool refusesProperties(const Common::Object* value) const;
    // The value as a property table; empty when it is none or is refused.
    Common::Hashtable readProperties(const Common::Object* value) const;

    // Regions.
    void chooseRegion();

    Peer peer_;
    Listener& listener_;
    Common::Logger logger_;
    Common::JString gameServerAddress_;
    Common::JString appVersion_;
    Common::JString roomName_;
    Common::JString appID_;
    Common::JString appIDWithoutDashes_;
    int32_t peerCount_ = 0;
    int32_t roomCount_ = 0;
    int32_t masterPeerCount_ = 0;
    uint8_t lastJoinType_ = 0;
    uint8_t lobbyJoinOrigin_ = 0;
    int32_t rejoinPlayerNumber_ = 0;
    int32_t cacheSliceIndex_ = 0;
    MutableRoom* currentRoom_ = nullptr;
    Common::JVector<Room*> roomList_;
    Common::JVector<Common::JString> roomNames_;
    // Where each listed room is in both lists, so that an update finds its rooms however many are
    // listed.
    std::unordered_map<Common::JString, unsigned, std::hash<Common::JString>, std::equal_to<Common::JString>,
                       Common::MemoryManagement::PoolAllocator<std::pair<const Common::JString, unsigned>>>
        roomIndex_;
    // Whether the refusal of a player beyond the room's limit was logged (once a room), and of a
    // room beyond the list's bound (once a connection).
    bool reportedFullRoom_ = false;
    bool reportedFullRoomList_ = false;
    int32_t joinErrorCode_ = 0;
    Common::JString joinErrorString_;
    Wire::Internal::ConnectReport unansweredGameServer_;
    bool autoJoinLobby_ = true;
    MutablePlayer* localPlayer_ = nullptr;
    Common::JVector<FriendInfo> friendList_;
    Common::JVector<Common::JString> friendsToFind_;
    uint32_t friendListTimestamp_ = 0;
    bool friendListPending_ = false;
    Common::JVector<LobbyStatsRequest> lobbyStatsRequest_;
    int state_ = ClientState::Created;
    AuthenticationValues authenticationValues_;
    bool requestLobbyStats_;
    MutablePlayerFactory* playerFactory_ = nullptr;
    MutableRoomFactory* roomFactory_ = nullptr;
    Common::JVector<Common::JString> regions_;
    Common::JVector<Common::JString> regionAddresses_;
    Common::JString selectedRegion_;
    uint8_t regionSelectionMode_;
    Common::JString masterServerAddress_;
    uint8_t connectionProtocol_;
    unsigned pingsPerRegion_ = 0;
    Common::JVector<Common::JVector<unsigned>> pingResults_;
    Common::JString bestRegion_;
    Common::JString cluster_;
};

}  // namespace Cloud::Matchmaking
