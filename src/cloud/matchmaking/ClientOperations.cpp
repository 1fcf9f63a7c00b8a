// The room operations of the client and its handling of the service's responses.
#include "cloud/matchmaking/Client.h"

#include "cloud/matchmaking/Properties.h"
#include "cloud/platform/TickClock.h"
#include "cloud/wire/OperationRequest.h"
#include "cloud/wire/OperationResponse.h"

namespace Cloud::Matchmaking {

using Common::DebugLevel::Error;
using Common::DebugLevel::Info;
using Common::Hashtable;
using Common::JString;
using Common::JVector;
using Common::Object;
using Wire::OperationResponse;
using Wire::Parameters;
namespace P = ParameterCode;
namespace S = ClientState;

namespace {

constexpr uint8_t kEncryptionModePayload = 0;
constexpr uint8_t kEncryptionModeDatagram = 10;

// The response's text; with its parameters, the credentials in them are left out.
JString responseText(const OperationResponse& response, bool withParameters)
{
    // Works on a copy, so the response itself keeps its credentials for the handlers that need
    // them.
    OperationResponse shown(response.getOperationCode(), response.getReturnCode());
    shown.setDebugMessage(response.getDebugMessage());
    const Hashtable& parameters = response.getParameters().getHashtable();
    for (unsigned i = 0; withParameters && i < parameters.getSize(); ++i) {
        const uint8_t code = readByte(&parameters.getKeys()[i]);
        const bool secret = code == P::Secret || code == P::EncryptionData || code == P::ClientAuthenticationData ||
                            code == P::ClientAuthenticationParameters;
        // The key stays and only the value is replaced by an empty object, so the log still shows
        // that a credential was present.
        shown.getParameters().put(code, secret ? Object() : parameters.getValueAt(i));
    }
    JString text;
    return shown.toString(text, true, withParameters, false);
}

}  // namespace

// Guards the operations that enter a room. It returns true when the call must be refused, so
// callers negate it or return false on it.
bool Client::refusedInRoom()
{
    if (state_ != S::InRoom) {
        return false;
    }
    CLOUD_LOG(logger_, Error, u"already in a gameroom");
    return true;
}

bool Client::opJoinLobby(const JString& lobbyName, uint8_t lobbyType)
{
    if (state_ == S::InRoom || state_ == S::InLobby) {
        CLOUD_LOG(logger_, Error, u"already in a room");
        return false;
    }
    // Recorded so that the JoinLobby response can tell a join the application asked for, which is
    // reported by OnJoinLobbyResult, from an automatic one, which completes the connection.
    lobbyJoinOrigin_ = LobbyJoinOrigin::Application;
    return peer_.opJoinLobby(lobbyName, lobbyType);
}

bool Client::opLeaveLobby()
{
    if (state_ != S::InLobby) {
        CLOUD_LOG(logger_, Error, u"lobby isn't currently joined");
        return false;
    }
    return peer_.opLeaveLobby();
}

bool Client::opCreateRoom(const JString& roomName, const RoomOptions& options, const JVector<JString>& expectedUsers)
{
    return !refusedInRoom() && sendRoomOperation(RoomOperation::Create, roomName, &options, 0, 0, expectedUsers);
}

bool Client::opJoinOrCreateRoom(const JString& roomName, const RoomOptions& options, int32_t cacheSliceIndex,
                                const JVector<JString>& expectedUsers)
{
    return !refusedInRoom() &&
           sendRoomOperation(RoomOperation::JoinOrCreate, roomName, &options, 0, cacheSliceIndex, expectedUsers);
}

bool Client::opJoinRoom(const JString& roomName, int32_t rejoinPlayerNumber, int32_t cacheSliceIndex,
                        const JVector<JString>& expectedUsers)
{
    // A plain join passes no options, which is what the null pointer tells sendRoomOperation.
    return !refusedInRoom() &&
           sendRoomOperation(RoomOperation::Join, roomName, nullptr, rejoinPlayerNumber, cacheSliceIndex, expectedUsers);
}

// Builds and sends a create or join, then sets up the local room to match. It serves both the
// master server and the game server; what is sent differs between the two, while the local room
// gets the full options either way.
bool Client::sendRoomOperation(RoomOperation operation, const JString& roomName, const RoomOptions* givenOptions,
                               int32_t rejoinPlayerNumber, int32_t cacheSliceIndex, const JVector<JString>& expectedUsers)
{
    const bool onGameServer = isOnGameServerSide();
    const Hashtable playerProperties = onGameServer ? getLocalPlayer().getCustomProperties() : Hashtable();
    // A join takes the default options; the room's properties go only to the game server.
    RoomOptions options = givenOptions != nullptr ? *givenOptions : RoomOptions();
    // This changes the copy alone. The caller's options stay whole and are used further down to
    // build the local room.
    if (!onGameServer) {
        options.setCustomRoomProperties(Hashtable()).setPropsListedInLobby(JVector<JString>());
    }
    roomName_ = roomName;
    // Two values are sent only where they apply: the rejoin number with a plain join, and the
    // cache slice on the game server. Elsewhere 0 is passed.
    Parameters parameters =
        operation == RoomOperation::Create
            ? Peer::createRoomParameters(roomName, options, playerProperties, expectedUsers)
            : Peer::joinRoomParameters(roomName, options, playerProperties, operation == RoomOperation::JoinOrCreate,
                                       operation == RoomOperation::Join ? rejoinPlayerNumber : 0,
                                       onGameServer ? cacheSliceIndex : 0, expectedUsers);
    const JString& name = getLocalPlayer().getName();
    // The name is merged into the player table already among the parameters, so the properties put
    // there are kept. On the master server, where no custom properties are passed, the name is
    // still sent.
    if (name.length() > 0) {
        Hashtable player = readHashtable(parameters.getValue(P::PlayerProperties));
        player.put(makeByteObject(PlayerProperty::PlayerName), Common::ValueObject<JString>(name));
        parameters.put(P::PlayerProperties, Common::ValueObject<Hashtable>(player));
    }
    // A join must say which room it means, also when it may create it. A create may go without a
    // name, in which case onRoomResponseOnMaster takes the one the service answers with.
    if (operation != RoomOperation::Create && roomName.length() == 0) {
        return false;
    }
    const uint8_t code = operation == RoomOperation::Create ? OperationCode::CreateRoom : OperationCode::JoinRoom;
    // Nothing below runs unless the request went out, so a failed send leaves the current room in
    // place.
    if (!peer_.send(code, parameters)) {
        return false;
    }
    // This branch must cover the plain join, because givenOptions is null there and the other
    // branch dereferences it.
    if (operation == RoomOperation::Join) {
        replaceCurrentRoom(roomName, Hashtable(), RoomOptions(), expectedUsers);
        rejoinPlayerNumber_ = rejoinPlayerNumber;
    } else {
        // Custom properties are limited to string keys, and the room's built-in ones go in under
        // byte keys, so an application's key cannot collide with them.
        Hashtable properties = onlyStringKeys(givenOptions->getCustomRoomProperties());
        properties.put(makeByteObject(RoomProperty::IsOpen), makeBoolObject(givenOptions->getIsOpen()));
        properties.put(makeByteObject(RoomProperty::IsVisible), makeBoolObject(givenOptions->getIsVisible()));
        properties.put(makeByteObject(RoomProperty::MaxPlayers), makeByteObject(givenOptions->getMaxPlayers()));
        replaceCurrentRoom(roomName, properties, *givenOptions, expectedUsers);
    }
    // A create has no cache slice, so the value of an earlier join is left as it was.
    if (operation != RoomOperation::Create) {
        cacheSliceIndex_ = cacheSliceIndex;
    }
    // In this state the operation continues a join begun on the master server. The type recorded
    // then must stay, as it tells what the application originally asked for.
    if (state_ != S::JoiningOnGameServer) {
        lastJoinType_ = operation == RoomOperation::Create         ? JoinType::CreateRoom
                        : operation == RoomOperation::JoinOrCreate ? JoinType::JoinOrCreateRoom
                                                                   : JoinType::JoinRoom;
    }
    return true;
}

bool Client::opJoinRandomRoom(const Hashtable& customRoomProperties, uint8_t maxPlayers, uint8_t matchingType,
                              const JString& lobbyName, uint8_t lobbyType, const JString& sqlLobbyFilter,
                              const JVector<JString>& expectedUsers)
{
    // The check for a joined room comes first, so that nothing is sent when the call is refused.
    if (refusedInRoom() || !peer_.opJoinRandomRoom(customRoomProperties, maxPlayers, matchingType, lobbyName, lobbyType,
                                                   sqlLobbyFilter, expectedUsers)) {
        return false;
    }
    RoomOptions options;
    options.setMaxPlayers(maxPlayers);
    // The room has no name yet, since the service picks it; onJoinRandomRoomResponse learns the
    // name. Until the real properties arrive, the room shows the ones that were searched for.
    replaceCurrentRoom(JString(), onlyStringKeys(customRoomProperties), options, expectedUsers);
    if (state_ != S::JoiningOnGameServer) {
        lastJoinType_ = JoinType::JoinRandomRoom;
    }
    return true;
}

void Client::replaceCurrentRoom(const JString& name, const Hashtable& properties, const RoomOptions& options,
                                const JVector<JString>& expectedUsers)
{
    // The old room must go back to the factory that made it, so that factory is saved before
    // roomFactory_ is overwritten.
    MutableRoomFactory* previousFactory = roomFactory_;
    MutableRoom* previous = currentRoom_;
    // The new room may warn once about being full, even if the previous one already has.
    reportedFullRoom_ = false;
    roomFactory_ = &getRoomFactory();
    currentRoom_ = roomFactory_->createMutableRoom(name, properties, this, options.getPropsListedInLobby(), options.getPlayerTtl(),
                                                   options.getEmptyRoomTtl(), options.getSuppressRoomEvents(),
                                                   options.getPlugins(), options.getPublishUserID(), expectedUsers);
    // The local player's record must never point to the room that goes.
    if (localPlayer_ != nullptr) {
        // The old room lets go of the player before it is destroyed, so the record survives and
        // moves on to the new room.
        if (previous != nullptr) {
            previous->detachPlayer(localPlayer_);
        }
        localPlayer_->setRoom(currentRoom_);
    }
    // The old room is destroyed last: arguments that refer into it stay valid while the new one is
    // built, and currentRoom_ does not point to a destroyed room in between.
    if (previous != nullptr) {
        previousFactory->destroyMutableRoom(previous);
    }
}

RoomOptions Client::optionsOfCurrentRoom()
{
    // Without a current room this makes an empty one and returns its settings.
    const MutableRoom& room = getCurrentlyJoinedRoom();
    return RoomOptions(room.getIsVisible(), room.getIsOpen(), room.getMaxPlayers(), room.getCustomProperties(),
                       room.getPropsListedInLobby(), JString(), 0, room.getPlayerTtl(), room.getEmptyRoomTtl(),
                       room.getSuppressRoomEvents(), room.getPlugins(), room.getPublishUserID());
}

bool Client::opLeaveRoom(bool willComeBack, bool sendAuthCookie)
{
    if (state_ != S::InRoom) {
        CLOUD_LOG(logger_, Error, u"no gameroom is currently joined");
        return false;
    }
    // The state changes only after the request went out, so a failed send leaves the client in the
    // room. From then on, operations that require InRoom are refused, and onLeaveRoomResponse
    // completes the leave.
    if (!peer_.opLeaveRoom(willComeBack, sendAuthCookie)) {
        return false;
    }
    state_ = S::LeavingRoom;
    return true;
}

bool Client::opFindFriends(const JString* friendsToFind, int16_t count)
{
    // One request at a time: the answer is matched to friendsToFind_ by position, so a second
    // request would put the wrong names to the first one's results.
    if (isOnGameServerSide() || friendListPending_) {
        return false;
    }
    // A null pointer or a count of 0 or less gives an empty list, which also keeps a negative
    // count from turning into a huge unsigned one.
    friendsToFind_ = JVector<JString>(friendsToFind, friendsToFind != nullptr && count > 0 ? static_cast<unsigned>(count) : 0);
    // The flag takes the result of the send, so a request that did not go out does not block the
    // next one.
    friendListPending_ = peer_.opFindFriends(friendsToFind, count);
    return friendListPending_;
}

bool Client::opLobbyStats(const JVector<LobbyStatsRequest>& lobbiesToQuery)
{
    if (isOnGameServerSide()) {
        CLOUD_LOG(logger_, Error, u"lobby stats can't be retrieved while being inside a game room");
        return false;
    }
    // Kept because the answer may come without lobby names; readLobbyStats then takes names and
    // types from here by position.
    lobbyStatsRequest_ = lobbiesToQuery;
    return peer_.opLobbyStats(lobbyStatsRequest_);
}

bool Client::opChangeGroups(const JVector<uint8_t>* groupsToRemove, const JVector<uint8_t>* groupsToAdd)
{
    // Outside a room the call returns false and nothing is sent; the same holds for the two
    // property operations below.
    return state_ == S::InRoom && peer_.opChangeGroups(groupsToRemove, groupsToAdd);
}

bool Client::opWebRpc(const JString& uriPath)
{
    return peer_.opWebRpc(uriPath);
}

bool Client::opSetPropertiesOfPlayer(int32_t playerNumber, const Hashtable& properties, const Hashtable& expectedProperties,
                                     const WebFlags& webFlags)
{
    return state_ == S::InRoom && peer_.opSetPropertiesOfPlayer(playerNumber, properties, expectedProperties, webFlags);
}

bool Client::opSetPropertiesOfRoom(const Hashtable& properties, const Hashtable& expectedProperties, const WebFlags& webFlags)
{
    return state_ == S::InRoom && peer_.opSetPropertiesOfRoom(properties, expectedProperties, webFlags);
}

void Client::onOperationResponse(const OperationResponse& response)
{
    // As in onEvent, a late response must not change the state or reach the listener once a
    // disconnect is under way.
    if (isDisconnecting()) {
        CLOUD_LOG(logger_, Info, u"response %d ignored while disconnecting",
                  static_cast<int>(response.getOperationCode()));
        return;
    }
    const bool failed = response.getReturnCode() != 0;
    const int level = failed ? Error : Info;
    if (logger_.passes(level)) {
        // The parameters are left out of this line; onAuthenticationResponse logs them separately,
        // with the credentials blanked.
        CLOUD_LOG(logger_, level, u"%ls", responseText(response, false).cstr());
    }
    // A secret is looked for in each response, whatever its operation, and is stored before the
    // switch so that the handlers below already work with the new one.
    if (const Object* secret = response.getParameters().getValue(P::Secret)) {
        authenticationValues_.setSecret(readString(secret));
        CLOUD_LOG(logger_, Info, u"Server returned secret");
        listener_.OnSecretReceived(authenticationValues_.getSecret());
    }
    const int code = response.getReturnCode();
    const JString& message = response.getDebugMessage();
    switch (response.getOperationCode()) {
    case OperationCode::Authenticate:
    case OperationCode::AuthenticateOnce:
        onAuthenticationResponse(response);
        break;
    case OperationCode::JoinLobby: {
        const bool automatic = lobbyJoinOrigin_ == LobbyJoinOrigin::Automatic;
        // Must be read before the next line overwrites the state; it tells a return from a room
        // from a first connection.
        const bool returned = state_ == S::OnMasterAfterRoom;
        state_ = S::InLobby;
        if (automatic) {
            onConnectToMasterFinished(returned);
        } else {
            listener_.OnJoinLobbyResult();
        }
        break;
    }
    case OperationCode::LeaveLobby:
        state_ = S::OnMaster;
        listener_.OnLeaveLobbyResult();
        break;
    case OperationCode::CreateRoom:
    case OperationCode::JoinRoom:
        // The same two operations are answered by both servers. On the master server the answer
        // leads to a game server; on the game server it means that the room is entered.
        if (isOnGameServerSide()) {
            onRoomResponseOnGameServer(response);
        } else {
            onRoomResponseOnMaster(response);
        }
        break;
    case OperationCode::JoinRandomRoom:
        onJoinRandomRoomResponse(response);
        break;
    case OperationCode::LeaveRoom:
        onLeaveRoomResponse();
        break;
    case OperationCode::FindFriends:
        onFindFriendsResponse(response);
        break;
    case OperationCode::LobbyStats:
        // A failure is logged and the listener is not called, so the application gets no result
        // for this request.
        if (failed) {
            CLOUD_LOG(logger_, Error, u"opLobbyStats failed with errorcode %d: %ls.", code, message.cstr());
        } else {
            listener_.OnLobbyStatsResult(readLobbyStats(response.getParameters(), true));
        }
        break;
    case OperationCode::GetRegions:
        if (failed) {
            CLOUD_LOG(logger_, Error, u"GetRegions failed with errorcode %d: %ls.", code, message.cstr());
        } else {
            onRegionsResponse(response);
        }
        break;
    case OperationCode::WebRpc:
        onWebRpcResponse(response);
        break;
    case OperationCode::RaiseEvent:
        // A successful raise has no answer; a refused one lost what it carried, which the
        // application must hear of rather than find its peers silently out of step.
        if (failed) {
            CLOUD_LOG(logger_, Error, u"opRaiseEvent failed with errorcode %d: %ls.", code, message.cstr());
            listener_.serverErrorReturn(code);
        }
        break;
    default:
        break;
    }
}

void Client::onAuthenticationResponse(const OperationResponse& response)
{
    const int level = response.getReturnCode() != 0 ? Error : Info;
    if (logger_.passes(level)) {
        CLOUD_LOG(logger_, level, u"%ls", responseText(response, true).cstr());
    }
    if (response.getReturnCode() != 0) {
        CLOUD_LOG(logger_, Error, u"authentication failed with errorcode %d: %ls", static_cast<int>(response.getReturnCode()),
                  response.getDebugMessage().cstr());
        handleConnectionFlowError(response.getReturnCode(), response.getDebugMessage());
        return;
    }
    const Parameters& parameters = response.getParameters();
    // These states cover the name server and the master server. Authentication on a game server is
    // left out, so it changes neither the user ID nor the name.
    if (state_ == S::ConnectedToNameServer || state_ == S::ConnectedToMaster || state_ == S::ReturnedToMaster) {
        if (const Object* userID = parameters.getValue(P::UserID)) {
            authenticationValues_.setUserID(readString(userID));
            if (currentRoom_ != nullptr) {
                // Players of an earlier room are cleared before the local record is rebuilt with
                // -1, the number for a player outside a room.
                currentRoom_->removeAllPlayers();
            }
            remakeLocalPlayer(-1, authenticationValues_.getUserID());
            CLOUD_LOG(logger_, Info, u"Setting userID sent by server: %ls", authenticationValues_.getUserID().cstr());
        }
        if (const Object* nickname = parameters.getValue(P::Nickname)) {
            // Applied after the record was rebuilt; the service's nickname thus replaces the name
            // remakeLocalPlayer carried over.
            getLocalPlayer().setName(readString(nickname));
            CLOUD_LOG(logger_, Info, u"Setting nickname sent by server: %ls", getLocalPlayer().getName().cstr());
        }
    }
    // Only the name server's answer points to another server; in the other states the client goes
    // on with the present connection.
    if (state_ != S::ConnectedToNameServer) {
        continueAfterAuthentication();
        return;
    }
    onAuthenticatedOnNameServer(response);
}

void Client::onAuthenticatedOnNameServer(const OperationResponse& response)
{
    const Parameters& parameters = response.getParameters();
    // The keys must be installed while this answer is at hand, before the branches below leave the
    // method or drop the connection.
    if (parameters.getValue(P::EncryptionData) != nullptr) {
        const Hashtable* encryption = readDictionary(parameters.getValue(P::EncryptionData));
        // A value that is no dictionary is passed on as an empty table. It has no mode entry, so
        // installEncryption logs an error and sets up nothing.
        installEncryption(encryption != nullptr ? *encryption : Hashtable());
    }
    if (const Object* cluster = parameters.getValue(P::Cluster)) {
        cluster_ = readString(cluster);
    }
    // Data in the answer means that authentication needs another step. The connection stays open
    // and no master address is read until the application has reacted.
    if (const Object* step = parameters.getValue(P::Data)) {
        state_ = S::AwaitingAuthenticationStep;
        Common::Dictionary<JString, Object> data;
        // If the value is no dictionary, the application still gets the call, with an empty table.
        if (const Hashtable* entries = readDictionary(step)) {
            data.getHashtable() = *entries;
        }
        listener_.OnCustomAuthenticationStep(data);
        return;
    }
    // The state is set and the address stored before the disconnect, so both are in place when the
    // connection goes down.
    state_ = S::LeavingNameServer;
    masterServerAddress_ = readString(parameters.getValue(P::Address));
    peer_.connection().disconnect();
}

void Client::installEncryption(const Hashtable& encryptionData)
{
    const Object* mode = encryptionData.getValue(makeByteObject(0));
    const JVector<uint8_t> first = readBytes(encryptionData.getValue(makeByteObject(1)));
    // The type is checked before the value because this mode is 0: a value of another type that
    // happened to read as 0 would otherwise select it. This mode takes one byte array, the
    // datagram mode two.
    if (mode != nullptr && mode->getType() == Common::TypeCode::BYTE && readByte(mode) == kEncryptionModePayload) {
        peer_.connection().initUserDataEncryption(first);
    } else if (mode != nullptr && mode->getType() == Common::TypeCode::BYTE && readByte(mode) == kEncryptionModeDatagram) {
        peer_.connection().initUdpEncryption(first, readBytes(encryptionData.getValue(makeByteObject(2))));
    } else {
        CLOUD_LOG(logger_, Error, u"Unsupported encryption mode!");
    }
}

void Client::goToGameServer(const OperationResponse& response)
{
    gameServerAddress_ = readString(response.getParameters().getValue(P::Address));
    // Set before the disconnect, so the closing connection is known to be a planned move to the
    // game server.
    state_ = S::LeavingMaster;
    peer_.connection().disconnect();
}

void Client::onRoomResponseOnMaster(const OperationResponse& response)
{
    const bool create = response.getOperationCode() == OperationCode::CreateRoom;
    if (response.getReturnCode() != 0) {
        CLOUD_LOG(logger_, Error, u"%ls failed with errorcode %d: %ls. Client is therefore staying on masterserver!",
                  create ? u"opCreateRoom" : u"opJoinRoom", static_cast<int>(response.getReturnCode()),
                  response.getDebugMessage().cstr());
        // Both callbacks take the same arguments, so a pointer to member picks the one that fits
        // the operation. Player number 0 and empty tables go with the error, and the client stays
        // connected.
        auto result = create ? &Listener::OnCreateRoomResult : &Listener::OnJoinRoomResult;
        (listener_.*result)(0, Hashtable(), Hashtable(), response.getReturnCode(), response.getDebugMessage());
        return;
    }
    const JString name = readString(response.getParameters().getValue(P::RoomName));
    // A create may have been sent without a name, so the service's answer supplies it. An empty
    // name in the answer leaves the requested one in place.
    if (create && name.length() > 0) {
        roomName_ = name;
    }
    goToGameServer(response);
}

void Client::onRoomResponseOnGameServer(const OperationResponse& response)
{
    if (response.getReturnCode() != 0) {
        CLOUD_LOG(logger_, Error, u"%ls failed with errorcode %d: %ls. Client is therefore returning to masterserver!",
                  response.getOperationCode() == OperationCode::CreateRoom ? u"opCreateRoom" : u"opJoinRoom",
                  static_cast<int>(response.getReturnCode()), response.getDebugMessage().cstr());
        // Unlike on the master server, the client cannot simply stay here, so the failure goes
        // through the connection flow.
        handleConnectionFlowError(response.getReturnCode(), response.getDebugMessage());
        return;
    }
    const Parameters& parameters = response.getParameters();
    state_ = S::InRoom;
    const int32_t number = readInt(parameters.getValue(P::PlayerNumber));
    // The record made before the join carried -1 or an old number. It is rebuilt with the number
    // the service assigned, and must be in the room before the other players are listed.
    remakeLocalPlayer(number, authenticationValues_.getUserID());
    MutableRoom& room = getCurrentlyJoinedRoom();
    room.addLocalPlayer(*localPlayer_);
    Hashtable roomProperties = readProperties(parameters.getValue(P::GameProperties));
    Hashtable playerProperties = readProperties(parameters.getValue(P::PlayerProperties));
    Hashtable none;
    // The room's limit first: it bounds the players listed.
    readoutProperties(roomProperties, none, false, 0);
    // The list gives only numbers, so the players start with empty tables, and the call after the
    // loop fills in their properties. The local player is skipped, having been added above.
    const JVector<int> numbers = readInts(parameters.getValue(P::ActorList));
    for (unsigned i = 0; i < numbers.getSize(); ++i) {
        if (numbers[i] != number && !room.addOrUpdatePlayer(numbers[i], Hashtable())) {
            reportOnce(reportedFullRoom_, u"the room is full (%d players); further players of the join refused",
                       static_cast<int>(room.getPlayerLimit()));
            // The first refusal ends the loop, and the join still succeeds with the players taken
            // so far.
            break;
        }
    }
    readoutProperties(none, playerProperties, true, 0);
    // Reported last, so the listener finds the room with its properties and players already filled
    // in. The tables passed were cut down by readoutProperties to string keys without null values.
    reportJoinResult(number, roomProperties, playerProperties, 0, response.getDebugMessage());
}

void Client::onJoinRandomRoomResponse(const OperationResponse& response)
{
    if (response.getReturnCode() != 0) {
        CLOUD_LOG(logger_, Error, u"opJoinRandomRoom failed with errorcode %d: %ls. Client is therefore staying on masterserver!",
                  static_cast<int>(response.getReturnCode()), response.getDebugMessage().cstr());
        listener_.OnJoinRandomRoomResult(0, Hashtable(), Hashtable(), response.getReturnCode(), response.getDebugMessage());
        return;
    }
    // The service picked the room, so its answer is where the client learns the name.
    roomName_ = readString(response.getParameters().getValue(P::RoomName));
    goToGameServer(response);
}

void Client::onLeaveRoomResponse()
{
    // The room's players are cleared first; the local player is then rebuilt with -1 and keeps the
    // custom properties, name and user ID.
    if (currentRoom_ != nullptr) {
        currentRoom_->removeAllPlayers();
    }
    remakeLocalPlayer(-1, getLocalPlayer().getUserID());
    // A request still marked as pending would make opFindFriends refuse all later ones.
    friendListPending_ = false;
    state_ = S::LeavingGameServer;
    peer_.connection().disconnect();
}

void Client::onFindFriendsResponse(const OperationResponse& response)
{
    // Cleared before the return code is looked at, so that a failed request does not block the
    // next one. After a failure the previous friend list stays and the listener is not called.
    friendListPending_ = false;
    if (response.getReturnCode() != 0) {
        CLOUD_LOG(logger_, Error, u"opFindFriends failed with errorcode %d: %ls.", static_cast<int>(response.getReturnCode()),
                  response.getDebugMessage().cstr());
        return;
    }
    const JVector<bool> online = readBools(response.getParameters().getValue(P::FindFriendsResponseOnline));
    const JVector<JString> rooms = readStrings(response.getParameters().getValue(P::FindFriendsResponseRoomIds));
    friendList_.removeAllElements();
    // The three lists are parallel and the shortest sets the length: 5 friends asked for, with 5
    // online flags and 4 rooms, give 4 entries.
    for (unsigned i = 0; i < friendsToFind_.getSize() && i < online.getSize() && i < rooms.getSize(); ++i) {
        friendList_.addElement(FriendInfo(friendsToFind_[i], online[i], rooms[i]));
    }
    const uint32_t now = Platform::TickClock::system().now();
    // A tick count can be 0, so 1 is stored in its place and the timestamp of a received list is
    // never 0.
    friendListTimestamp_ = now != 0 ? now : 1;
    listener_.OnFindFriendsResult();
}

void Client::onWebRpcResponse(const OperationResponse& response)
{
    // A failure does not end the method: the listener gets the result either way and must look at
    // the code.
    if (response.getReturnCode() != 0) {
        CLOUD_LOG(logger_, Error, u"WebRpc failed with errorcode %d: %ls.", static_cast<int>(response.getReturnCode()),
                  response.getDebugMessage().cstr());
    }
    const Parameters& parameters = response.getParameters();
    Common::Dictionary<Object, Object> data;
    if (const Hashtable* entries = readDictionary(parameters.getValue(P::WebRpcParameters))) {
        data.getHashtable() = *entries;
    }
    // Two codes are passed: the first is the service's for the operation, the second is the one
    // the answer carries in WebRpcReturnCode. If the parameters held no dictionary, data is empty.
    listener_.OnWebRpcResult(response.getReturnCode(), response.getDebugMessage(), readString(parameters.getValue(P::UriPath)),
                             readInt(parameters.getValue(P::WebRpcReturnCode)), data);
}

}  // namespace Cloud::Matchmaking
