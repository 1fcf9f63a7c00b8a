/*
 * Drives the client's connection from name server to master server to game server and back.
 * `connect` starts the journey; after that the peer's reports enter through `onStatusChanged`,
 * which reads `state_` to tell which server was reached or left, then encrypts, asks for regions,
 * authenticates or connects onward. `continueAfterAuthentication` goes on to the lobby or repeats
 * the room operation on the game server. A failure on the game server is stored and reported once
 * the client is back on the master server. `state_` must be set before `connectToServer` or a peer
 * disconnect, since either can report a status before it returns.
 */
#include "cloud/matchmaking/Client.h"

#include "cloud/common/MemoryManagement.h"
#include "cloud/matchmaking/Properties.h"
#include "cloud/wire/PeerBase.h"

namespace Cloud::Matchmaking {

using Common::DebugLevel::Error;
using Common::DebugLevel::Info;
using Common::Hashtable;
using Common::JString;
using Common::JVector;
namespace Status = Wire::Internal::StatusCode;
namespace S = ClientState;

namespace {

constexpr int kUdpPort = 5055;
constexpr int kTcpPort = 4530;
// A name server listens three ports above a master server.
constexpr int kNameServerPortOffset = 3;

// Each pass removes the first dash left, so the loop ends after as many passes as there are
// dashes: "a-b-c" becomes "ab-c", then "abc". The peer's connect takes this form of the
// application id, while authentication and the regions request take the id as given.
JString withoutDashes(const JString& text)
{
    JString result = text;
    for (int dash = result.indexOf(u'-'); dash >= 0; dash = result.indexOf(u'-')) {
        result = result.deleteChars(static_cast<unsigned>(dash), 1);
    }
    return result;
}

bool isConnectionError(int statusCode)
{
    // The last test is a closed range, so it depends on the numeric order of the status codes: a
    // code inserted between its two ends becomes a connection error too.
    return statusCode == Status::ExceptionOnConnect || statusCode == Status::Exception ||
           (statusCode >= Status::InternalReceiveException && statusCode <= Status::DisconnectByServerStopped);
}

// These codes are only passed to the listener; they change neither `state_` nor the connection.
bool isWarning(int statusCode)
{
    switch (statusCode) {
    case Status::QueueOutgoingReliableWarning:
    case Status::QueueOutgoingUnreliableWarning:
    case Status::QueueOutgoingAcksWarning:
    case Status::QueueIncomingReliableWarning:
    case Status::QueueIncomingUnreliableWarning:
    case Status::QueueSentWarning:
        return true;
    default:
        return false;
    }
}

// These two share a switch with the StatusCode values in `onStatusChanged`, so they must differ
// from all the cases there.
constexpr int kEncryptionEstablished = 1048;
constexpr int kEncryptionFailed = 1049;

}  // namespace

// `peer_` is the first member, so `makeConnection` receives this client before the logger, the
// state and the other members are initialised. The factory may keep the reference but must not
// report anything through it during the call.
Client::Client(Listener& listener, const JString& applicationID, const JString& appVersion, uint8_t connectionProtocol,
               bool requestLobbyStats, uint8_t regionSelectionMode, const PeerConnectionFactory& makeConnection)
    : peer_(makeConnection(*this, connectionProtocol)),
      listener_(listener),
      appVersion_(appVersion),
      appID_(applicationID),
      appIDWithoutDashes_(withoutDashes(applicationID)),
      requestLobbyStats_(requestLobbyStats),
      regionSelectionMode_(regionSelectionMode),
      connectionProtocol_(connectionProtocol)
{
    // Lines from the client's own logger and from the peer's both arrive in `debugReturn`, and so
    // reach the application by one path.
    logger_.setListener(this);
    peer_.logger().setListener(this);
}

Client::~Client()
{
    // The room goes back through `roomFactory_` directly, so a current room requires that pointer
    // to be set.
    if (currentRoom_ != nullptr) {
        roomFactory_->destroyMutableRoom(currentRoom_);
        currentRoom_ = nullptr;
    }
    destroyLocalPlayer();
    clearRoomList();
}

void Client::debugReturn(int level, const JString& line)
{
    listener_.debugReturn(level, line);
}

// Any protocol other than TCP gets the UDP port. For a name server over UDP, "mypc" becomes
// "mypc:5058" (5055 + 3) and "::1" becomes "[::1]:5058"; for a master server over TCP, "[::1]"
// becomes "[::1]:4530". "mypc:6000" has its port and comes back unchanged.
JString Client::completeServerAddress(const JString& address, uint8_t serverType, uint8_t connectionProtocol)
{
    int port = connectionProtocol == Wire::Internal::PeerBase::kProtocolTcp ? kTcpPort : kUdpPort;
    if (serverType == kNameServer) {
        port += kNameServerPortOffset;
    }
    const JString suffix = JString(u":") + port;
    // One colon outside brackets ends a host with its port, a name without dots ("mypc:5055", a
    // machine on a LAN) as well; an IPv6 address has two or more, and a name without any colon
    // is a name ("mypc"), not an address in want of brackets.
    const int colon = address.indexOf(u':');
    const bool hostWithPort = colon >= 0 && address.indexOf(u'[') < 0 &&
                              address.substring(static_cast<unsigned>(colon) + 1).indexOf(u':') < 0;
    const bool name = colon < 0 && address.indexOf(u'[') < 0;
    if (address.indexOf(u'.') >= 0 || address.indexOf(JString(u"localhost")) >= 0 || hostWithPort || name) {
        return address.indexOf(u':') < 0 ? address + suffix : address;
    }
    const int bracket = address.indexOf(u']');
    if (bracket < 0) {
        return JString(u"[") + address + u"]" + suffix;
    }
    // A bracketed IPv6 address takes the port behind its bracket, unless it has one.
    return address.substring(static_cast<unsigned>(bracket)).indexOf(u':') >= 0 ? address : address + suffix;
}

bool Client::connect(const AuthenticationValues& authenticationValues, const JString& userName, const JString& serverAddress,
                     uint8_t serverType)
{
    // A refused connect returns before anything is stored, so the credentials, player name and
    // state from before the call remain.
    if (!peer_.connection().connect(completeServerAddress(serverAddress, serverType, connectionProtocol_), appIDWithoutDashes_)) {
        return false;
    }
    authenticationValues_ = authenticationValues;
    reportedFullRoomList_ = false;
    getLocalPlayer().setName(userName);
    if (serverType == kMasterServer) {
        masterServerAddress_ = serverAddress;
    }
    state_ = serverType == kMasterServer ? S::ConnectingToMaster : S::ConnectingToNameServer;
    return true;
}

void Client::disconnect()
{
    // Set first because a peer may report its end from inside `disconnect`. `onStatusChanged` then
    // finds Disconnecting and finishes with Disconnected, which a later assignment here would
    // overwrite.
    state_ = S::Disconnecting;
    peer_.connection().disconnect();
}

bool Client::connectToServer(const JString& address)
{
    if (peer_.connection().connect(address, appIDWithoutDashes_)) {
        return true;
    }
    // The peer reports no status for a refused connect (an address the service sent that is no
    // address): end the journey as a connect that failed, so the client does not wait forever.
    CLOUD_LOG(logger_, Error, u"could not connect to %ls", address.cstr());
    onStatusChanged(Status::ExceptionOnConnect);
    return false;
}

bool Client::reconnectAndRejoin()
{
    if (gameServerAddress_.length() == 0) {
        CLOUD_LOG(logger_, Error, u"No gameserver address known.");
        return false;
    }
    CLOUD_LOG(logger_, Info, u"");
    state_ = S::ConnectingToGameServer;
    // The player's present number and the JoinRoom type make `continueAfterAuthentication` send a
    // join that asks for the same place in the room once the game server has authenticated the
    // client.
    rejoinPlayerNumber_ = getLocalPlayer().getNumber();
    lastJoinType_ = JoinType::JoinRoom;
    connectToServer(gameServerAddress_);
    return true;
}

bool Client::continueCustomAuthentication(const AuthenticationValues& authenticationValues)
{
    if (state_ != S::AwaitingAuthenticationStep) {
        return false;
    }
    // Authentication is taken up again as on a freshly reached name server. The new values replace
    // the old ones whole, including the secret and user id.
    state_ = S::ConnectedToNameServer;
    authenticationValues_ = authenticationValues;
    return authenticate();
}

bool Client::authenticate()
{
    // The third argument is true while no secret is held, the same condition under which
    // `onStatusChanged` sets up encryption before it authenticates.
    return peer_.opAuthenticate(appID_, appVersion_, authenticationValues_.getSecret().length() == 0, authenticationValues_,
                                requestLobbyStats_, selectedRegion_);
}

bool Client::isOnGameServerSide() const
{
    // Depends on the numeric order of the ClientState values: the states from connecting to a game
    // server up to leaving it must stay together.
    return state_ >= S::ConnectingToGameServer && state_ <= S::LeavingGameServer;
}

void Client::handleConnectionFlowError(int errorCode, const JString& errorString)
{
    // Connecting and leaving are outside this range; it covers only the time when a game server
    // connection is up and the room is not yet entered.
    if (state_ >= S::ConnectedToGameServer && state_ <= S::JoiningOnGameServer) {
        // Report the failure once back on the master server.
        joinErrorCode_ = errorCode;
        joinErrorString_ = errorString;
        // LeavingGameServer makes the coming Disconnect status lead back to the master server. In
        // most other states that status would end the journey with `OnDisconnected`.
        state_ = S::LeavingGameServer;
        peer_.connection().disconnect();
        return;
    }
    // The failure first: a peer that ends its connection at once (TCP) reports the end from
    // inside its disconnect.
    state_ = S::Disconnecting;
    listener_.OnConnectResult(errorCode, errorString, JString());
    peer_.connection().disconnect();
}

// Takes the next step on the server that has just accepted the client. On a master server the
// outcome is reported here only when the lobby is not joined automatically; on a game server the
// room operation first made on the master server is sent again.
void Client::continueAfterAuthentication()
{
    if (state_ == S::ConnectedToMaster || state_ == S::ReturnedToMaster) {
        state_ = state_ == S::ConnectedToMaster ? S::OnMaster : S::OnMasterAfterRoom;
        if (autoJoinLobby_) {
            opJoinLobby();
            lobbyJoinOrigin_ = LobbyJoinOrigin::Automatic;
        } else {
            onConnectToMasterFinished(state_ == S::OnMasterAfterRoom);
        }
        return;
    }
    if (state_ != S::ConnectedToGameServer) {
        return;
    }
    state_ = S::JoiningOnGameServer;
    // Options and expected users are held by value, so they stay valid whatever the operation
    // below does to the current room.
    const RoomOptions options = optionsOfCurrentRoom();
    const JVector<JString> expectedUsers = getCurrentlyJoinedRoom().getExpectedUsers();
    bool sent = true;
    switch (lastJoinType_) {
    case JoinType::CreateRoom:
        sent = opCreateRoom(roomName_, options, expectedUsers);
        break;
    case JoinType::JoinOrCreateRoom:
        sent = opJoinOrCreateRoom(roomName_, options, cacheSliceIndex_, expectedUsers);
        break;
    case JoinType::JoinRoom:
        sent = opJoinRoom(roomName_, rejoinPlayerNumber_, cacheSliceIndex_, expectedUsers);
        break;
    case JoinType::JoinRandomRoom:
        // A random join has no place to reclaim and no cache slice, so both numbers are 0; the
        // room is by now known by name.
        sent = opJoinRoom(roomName_, 0, 0, expectedUsers);
        break;
    default:
        break;
    }
    // The state is JoiningOnGameServer here, so the error is stored, the client returns to the
    // master server, and `onConnectToMasterFinished` reports it as the result of the join.
    if (!sent) {
        handleConnectionFlowError(ClientError::RoomOperationNotRepeated, u"the room operation could not be sent to the game server");
    }
}

void Client::onConnectToMasterFinished(bool returnedFromGameServer)
{
    if (!returnedFromGameServer) {
        listener_.OnConnectResult(0, JString(), cluster_);
        return;
    }
    // A zero code means the room was left normally; any other code means the game server was left
    // because entering failed.
    if (joinErrorCode_ == 0) {
        listener_.OnLeftRoom(0, JString());
        return;
    }
    reportJoinResult(0, Hashtable(), Hashtable(), joinErrorCode_, joinErrorString_);
    // Without this reset, the next normal return from a room would be reported as a failed join
    // again.
    joinErrorCode_ = 0;
    joinErrorString_ = JString();
}

void Client::reportJoinResult(int localPlayerNumber, const Hashtable& roomProperties, const Hashtable& playerProperties,
                              int errorCode, const JString& errorString)
{
    // The listener hears of the result through the callback of the operation it asked for, even
    // when that fails on a later server. This depends on `lastJoinType_` staying unchanged until
    // the report.
    switch (lastJoinType_) {
    case JoinType::CreateRoom:
        listener_.OnCreateRoomResult(localPlayerNumber, roomProperties, playerProperties, errorCode, errorString);
        break;
    case JoinType::JoinOrCreateRoom:
        listener_.OnJoinOrCreateRoomResult(localPlayerNumber, roomProperties, playerProperties, errorCode, errorString);
        break;
    case JoinType::JoinRoom:
        listener_.OnJoinRoomResult(localPlayerNumber, roomProperties, playerProperties, errorCode, errorString);
        break;
    case JoinType::JoinRandomRoom:
        listener_.OnJoinRandomRoomResult(localPlayerNumber, roomProperties, playerProperties, errorCode, errorString);
        break;
    default:
        CLOUD_LOG(logger_, Error, u"unexpected cached join type value");
        break;
    }
}

void Client::onStatusChanged(int statusCode)
{
    // The order of the tests matters: the filter for a client on its way out comes first, then
    // connection errors, then warnings, and only what is left reaches the switch.
    if (isDisconnecting() && statusCode != Status::Disconnect) {
        // A connection that failed on the way out ends there when the peer has nothing left to
        // report; otherwise its end follows as status 1025.
        if (isConnectionError(statusCode) &&
            peer_.connection().getPeerState() == Wire::Internal::PeerState::Disconnected) {
            state_ = S::Disconnected;
            listener_.OnDisconnected();
            return;
        }
        CLOUD_LOG(logger_, Info, u"status %d ignored while disconnecting", statusCode);
        return;
    }
    if (isConnectionError(statusCode)) {
        listener_.OnConnectionError(statusCode);
        // Read after the callback, so a disconnect made by the listener is taken into account. If
        // the peer is already ending, only the state is set; otherwise `disconnect` starts the
        // end, and the Disconnect status reports it later.
        const int peerState = peer_.connection().getPeerState();
        if (peerState == Wire::Internal::PeerState::Disconnected || peerState == Wire::Internal::PeerState::Disconnecting) {
            state_ = S::Disconnected;
        } else {
            disconnect();
        }
        return;
    }
    if (isWarning(statusCode)) {
        listener_.OnWarning(statusCode);
        return;
    }
    switch (statusCode) {
    case Status::Connect:
        if (state_ == S::ConnectingToNameServer) {
            CLOUD_LOG(logger_, Info, u"connected to nameserver");
            state_ = S::ConnectedToNameServer;
        } else if (state_ == S::ConnectingToGameServer) {
            CLOUD_LOG(logger_, Info, u"connected to gameserver");
            state_ = S::ConnectedToGameServer;
        } else {
            CLOUD_LOG(logger_, Info, u"connected to masterserver");
            // Only two kinds of connect are left here: the first one to a master server, and the
            // return from a game server. The difference later decides between `OnConnectResult`
            // and the report about the room.
            state_ = state_ == S::ConnectingToMaster ? S::ConnectedToMaster : S::ReturnedToMaster;
        }
        // Without a secret, encryption comes first and the journey goes on at status 1048. With
        // one, the client goes on at once: it asks a name server for regions unencrypted, and
        // authenticates on any other server.
        if (authenticationValues_.getSecret().length() == 0) {
            peer_.connection().establishEncryption();
        } else if (state_ == S::ConnectedToNameServer) {
            peer_.opGetRegions(false, appID_);
        } else {
            authenticate();
        }
        break;
    case Status::Disconnect:
        // An answer to a friend request cannot arrive over a connection that has ended.
        friendListPending_ = false;
        if (state_ == S::LeavingNameServer || state_ == S::LeavingGameServer) {
            // A Disconnect status in a leaving state is a planned change of server, so the
            // listener is not told. The new state is set before connecting because a refused
            // connect comes back into this method at once and sets its own final state.
            state_ = state_ == S::LeavingNameServer ? S::ConnectingToMaster : S::ReturningToMaster;
            connectToServer(masterServerAddress_);
        } else if (state_ == S::LeavingMaster) {
            state_ = S::ConnectingToGameServer;
            connectToServer(gameServerAddress_);
        } else {
            state_ = S::Disconnected;
            listener_.OnDisconnected();
        }
        break;
    case Status::SendError:
        listener_.clientErrorReturn(statusCode);
        break;
    case kEncryptionEstablished:
        if (state_ == S::ConnectedToNameServer) {
            peer_.opGetRegions(true, appID_);
        } else {
            authenticate();
        }
        break;
    case kEncryptionFailed:
        // On a game server this becomes a failed room entry, reported after the return to the
        // master server; elsewhere the listener gets 1049 through `OnConnectResult`.
        handleConnectionFlowError(kEncryptionFailed, u"Encryption failed to establish");
        break;
    case -1:
    case -2:
        listener_.serverErrorReturn(statusCode);
        break;
    default:
        CLOUD_LOG(logger_, Error, u"received unknown status-code from server");
        break;
    }
}

void Client::service(bool dispatchIncomingCommands)
{
    // Like the other calls passed straight to the peer connection below, this does not look at
    // `state_`.
    peer_.connection().service(dispatchIncomingCommands);
}

void Client::serviceBasic()
{
    peer_.connection().serviceBasic();
}

bool Client::opCustom(const Wire::OperationRequest& request, bool reliable, uint8_t channel, bool encrypt)
{
    return peer_.connection().opCustom(request, reliable, channel, encrypt);
}

bool Client::sendOutgoingCommands()
{
    return peer_.connection().sendOutgoingCommands();
}

bool Client::sendAcksOnly()
{
    return peer_.connection().sendAcksOnly();
}

bool Client::dispatchIncomingCommands()
{
    return peer_.connection().dispatchIncomingCommands();
}

bool Client::establishEncryption()
{
    // The outcome arrives as status 1048 or 1049. `onStatusChanged` does not tell who asked: on
    // 1048 it requests regions or authenticates, also after a call made by the application.
    return peer_.connection().establishEncryption();
}

void Client::fetchServerTimestamp()
{
    peer_.connection().fetchServerTimestamp();
}

void Client::resetTrafficStats()
{
    peer_.connection().resetTrafficStats();
}

void Client::resetTrafficStatsMaximumCounters()
{
    peer_.connection().resetTrafficStatsMaximumCounters();
}

Common::JString& Client::vitalStatsToString(Common::JString& out, bool all) const
{
    return peer_.connection().vitalStatsToString(out, all);
}

bool Client::opGetRegions(bool encrypted, const JString& appID)
{
    // `onStatusChanged` asks the peer directly, so an override of this method does not see the
    // regions request made on reaching a name server.
    return peer_.opGetRegions(encrypted, appID);
}

bool Client::opRaiseEvent(bool reliable, const Common::Object& content, uint8_t eventCode, const RaiseEventOptions& options)
{
    // The result is the peer's alone; `state_` is not consulted here.
    return peer_.opRaiseEvent(reliable, content, eventCode, options);
}

}  // namespace Cloud::Matchmaking
