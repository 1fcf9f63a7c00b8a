/*
 * Turns matchmaking calls into operation requests and hands them to the connection. Each operation
 * fills a Parameters table, mostly leaving out values that equal their default, and passes it to
 * send, whose result it returns. The helpers at the top hold the rules that several operations
 * share, such as how a lobby or the options of a room are written. Nothing here waits for an
 * answer or remembers a room or lobby between calls.
 */
#include "cloud/matchmaking/Peer.h"

#include <vector>

#include "cloud/matchmaking/Codes.h"
#include "cloud/matchmaking/Properties.h"
#include "cloud/wire/OperationRequest.h"

namespace Cloud::Matchmaking {

using Common::Hashtable;
using Common::JString;
using Common::JVector;
using Common::Object;
using Common::ValueObject;
using Wire::Parameters;
namespace P = ParameterCode;

namespace {

// This and the next two wrappers fix the type a value is sent as: number(4) is an int, whereas
// makeByteObject(4) is a byte.
Object text(const JString& value)
{
    return ValueObject<JString>(value);
}

Object number(int32_t value)
{
    return ValueObject<int>(value);
}

Object table(const Hashtable& value)
{
    return ValueObject<Hashtable>(value);
}

// A type is sent only along with a name. An empty name with type 2 adds nothing, and the name "a"
// with type 0 adds the name alone.
void putLobby(Parameters& parameters, const JString& lobbyName, uint8_t lobbyType)
{
    if (lobbyName.length() > 0) {
        parameters.put(P::LobbyName, text(lobbyName));
        if (lobbyType != 0) {
            parameters.put(P::LobbyType, makeByteObject(lobbyType));
        }
    }
}

// Other flags do not go out on their own: without the forward flag the whole parameter is left
// out.
void putWebFlags(Parameters& parameters, const WebFlags& webFlags)
{
    if (webFlags.getHttpForward()) {
        parameters.put(P::EventForward, makeByteObject(webFlags.getFlags()));
    }
}

// The parameters of a new or joined room; without options only the player's and the broadcast.
void putRoomParameters(Parameters& parameters, const RoomOptions* options, const Hashtable& playerProperties,
                       const JVector<JString>& expectedUsers)
{
    // Entries whose keys are not texts are dropped, so callers cannot slip in the byte keys that
    // stand for built-in properties.
    const Hashtable player = onlyStringKeys(playerProperties);
    if (player.getSize() > 0) {
        parameters.put(P::PlayerProperties, table(player));
    }
    parameters.put(P::Broadcast, makeBoolObject(true));
    // A join that must not create the room passes no options and ends here, so expected users are
    // not sent for it either.
    if (options == nullptr) {
        return;
    }
    // Filtering comes first; the built-in byte keys added below would be lost if it ran
    // afterwards.
    Hashtable room = onlyStringKeys(options->getCustomRoomProperties());
    // Open and visible are sent only when false, so a room with neither flag sent counts as open
    // and visible.
    if (!options->getIsOpen()) {
        room.put(makeByteObject(RoomProperty::IsOpen), makeBoolObject(false));
    }
    if (!options->getIsVisible()) {
        room.put(makeByteObject(RoomProperty::IsVisible), makeBoolObject(false));
    }
    if (options->getMaxPlayers() != 0) {
        room.put(makeByteObject(RoomProperty::MaxPlayers), makeByteObject(options->getMaxPlayers()));
    }
    // Added even when the list is empty, so the room's property table always has at least this
    // entry.
    room.put(makeByteObject(RoomProperty::PropsListedInLobby), makeStringArray(options->getPropsListedInLobby()));
    parameters.put(P::GameProperties, table(room));
    parameters.put(P::CleanupCacheOnLeave, makeBoolObject(true));
    putLobby(parameters, options->getLobbyName(), options->getLobbyType());
    // -1 is the one negative value that goes out: 60000 and -1 are sent, 0 and -5 are left out.
    // The empty room's time below has no such special value.
    if (options->getPlayerTtl() > 0 || options->getPlayerTtl() == -1) {
        parameters.put(P::PlayerTtl, number(options->getPlayerTtl()));
    }
    if (options->getEmptyRoomTtl() > 0) {
        parameters.put(P::EmptyRoomTtl, number(options->getEmptyRoomTtl()));
    }
    parameters.put(P::CheckUserOnJoin, makeBoolObject(true));
    if (options->getSuppressRoomEvents()) {
        parameters.put(P::SuppressRoomEvents, makeBoolObject(true));
    }
    if (options->getPlugins()) {
        parameters.put(P::Plugins, makeStringArray(*options->getPlugins()));
    }
    if (options->getPublishUserID()) {
        parameters.put(P::PublishUserID, makeBoolObject(true));
    }
    if (expectedUsers.getSize() > 0) {
        parameters.put(P::Add, makeStringArray(expectedUsers));
    }
}

// A range test, which holds only as long as the slice commands have consecutive codes with these
// two at the ends.
bool isCacheSliceCommand(uint8_t eventCaching)
{
    return eventCaching >= EventCache::SliceIncreaseIndex && eventCaching <= EventCache::SlicePurgeUpToIndex;
}

}  // namespace

// The connection must not be null, since send uses it without a test.
Peer::Peer(PeerConnectionPtr connection) : connection_(std::move(connection)) {}

// The single way from the operations to the connection, so a change that concerns every request
// belongs here.
bool Peer::send(uint8_t operationCode, const Parameters& parameters, bool reliable, uint8_t channel, bool encrypt)
{
    return connection_->opCustom(Wire::OperationRequest(operationCode, parameters), reliable, channel, encrypt);
}

bool Peer::opJoinLobby(const JString& lobbyName, uint8_t lobbyType)
{
    Parameters parameters;
    putLobby(parameters, lobbyName, lobbyType);
    return send(OperationCode::JoinLobby, parameters);
}

bool Peer::opLeaveLobby()
{
    return send(OperationCode::LeaveLobby, Parameters());
}

// Only builds the table and sends nothing. An empty room name is left out rather than sent as an
// empty text.
Parameters Peer::createRoomParameters(const JString& roomName, const RoomOptions& options, const Hashtable& playerProperties,
                                      const JVector<JString>& expectedUsers)
{
    Parameters parameters;
    putRoomParameters(parameters, &options, playerProperties, expectedUsers);
    if (roomName.length() > 0) {
        parameters.put(P::RoomName, text(roomName));
    }
    return parameters;
}

// Covers three cases. With createIfMissing the options go along, and the player number and slice
// index are ignored. Otherwise a player number other than 0 asks for a rejoin, and 0 means a plain
// join with no join mode at all. Player number 4 with slice index 2 gives RejoinOnly, 4 and 2.
Parameters Peer::joinRoomParameters(const JString& roomName, const RoomOptions& options, const Hashtable& playerProperties,
                                    bool createIfMissing, int32_t playerNumber, int32_t cacheSliceIndex,
                                    const JVector<JString>& expectedUsers)
{
    Parameters parameters;
    putRoomParameters(parameters, createIfMissing ? &options : nullptr, playerProperties, expectedUsers);
    parameters.put(P::RoomName, text(roomName));
    if (createIfMissing) {
        parameters.put(P::JoinMode, makeByteObject(JoinMode::CreateIfNotExists));
        return parameters;
    }
    if (playerNumber != 0) {
        parameters.put(P::JoinMode, makeByteObject(JoinMode::RejoinOnly));
        parameters.put(P::PlayerNumber, number(playerNumber));
    }
    if (cacheSliceIndex > 0) {
        parameters.put(P::CacheSliceIndex, number(cacheSliceIndex));
    }
    return parameters;
}

bool Peer::opCreateRoom(const JString& roomName, const RoomOptions& options, const Hashtable& playerProperties,
                        const JVector<JString>& expectedUsers)
{
    return send(OperationCode::CreateRoom, createRoomParameters(roomName, options, playerProperties, expectedUsers));
}

bool Peer::opJoinRoom(const JString& roomName, const RoomOptions& options, const Hashtable& playerProperties,
                      bool createIfMissing, int32_t playerNumber, int32_t cacheSliceIndex,
                      const JVector<JString>& expectedUsers)
{
    // Unlike creating a room, joining needs a name; an empty one fails here without anything being
    // sent.
    if (roomName.length() == 0) {
        return false;
    }
    return send(OperationCode::JoinRoom, joinRoomParameters(roomName, options, playerProperties, createIfMissing, playerNumber,
                                                            cacheSliceIndex, expectedUsers));
}

bool Peer::opJoinRandomRoom(const Hashtable& customRoomProperties, uint8_t maxPlayers, uint8_t matchingType,
                            const JString& lobbyName, uint8_t lobbyType, const JString& lobbyFilter,
                            const JVector<JString>& expectedUsers)
{
    Parameters parameters;
    // The wanted custom properties share one table with the player limit: {"map": "x"} and a limit
    // of 4 give one text key and one byte key. If neither remains, the table is not sent.
    Hashtable expected = onlyStringKeys(customRoomProperties);
    if (maxPlayers != 0) {
        expected.put(makeByteObject(RoomProperty::MaxPlayers), makeByteObject(maxPlayers));
    }
    if (expected.getSize() > 0) {
        parameters.put(P::GameProperties, table(expected));
    }
    if (matchingType != 0) {
        parameters.put(P::MatchmakingType, makeByteObject(matchingType));
    }
    putLobby(parameters, lobbyName, lobbyType);
    // The filter text travels under the same parameter code that carries an event's content in
    // opRaiseEvent.
    if (lobbyFilter.length() > 0) {
        parameters.put(P::Data, text(lobbyFilter));
    }
    if (expectedUsers.getSize() > 0) {
        parameters.put(P::Add, makeStringArray(expectedUsers));
    }
    return send(OperationCode::JoinRandomRoom, parameters);
}

bool Peer::opLeaveRoom(bool isComingBack, bool sendAuthCookie)
{
    Parameters parameters;
    // Both flags are sent only when set, so a plain leave has no parameters.
    if (isComingBack) {
        parameters.put(P::IsComingBack, makeBoolObject(true));
    }
    if (sendAuthCookie) {
        parameters.put(P::EventForward, makeByteObject(WebFlags::kSendAuthCookie));
    }
    return send(OperationCode::LeaveRoom, parameters);
}

bool Peer::opRaiseEvent(bool reliable, const Object& content, uint8_t eventCode, RaiseEventOptions options)
{
    Parameters parameters;
    const uint8_t caching = options.getEventCaching();
    // A slice command acts on the cache and carries no event, so content, code, receivers and web
    // flags are all skipped.
    if (isCacheSliceCommand(caching)) {
        parameters.put(P::Cache, makeByteObject(caching));
        // Increasing the index needs no slice number; the other slice commands name the slice they
        // mean.
        if (caching != EventCache::SliceIncreaseIndex) {
            parameters.put(P::CacheSliceIndex, number(options.getCacheSliceIndex()));
        }
        // Sent reliably whatever the caller asked for.
        return send(OperationCode::RaiseEvent, parameters, true, options.getChannelID());
    }
    parameters.put(P::Data, content);
    parameters.put(P::Code, makeByteObject(eventCode));
    if (caching != 0) {
        parameters.put(P::Cache, makeByteObject(caching));
    }
    // A null list means no list is sent, while a list with a count of 0 or less goes out as an
    // empty array. A count of -1 becomes 0, which keeps a negative length away from makeIntArray.
    if (options.getTargetPlayers() != nullptr) {
        const int count = options.getNumTargetPlayers() > 0 ? options.getNumTargetPlayers() : 0;
        parameters.put(P::ActorList, makeIntArray(options.getTargetPlayers(), count));
    }
    if (options.getReceiverGroup() != 0) {
        parameters.put(P::ReceiverGroup, makeByteObject(options.getReceiverGroup()));
    }
    if (options.getInterestGroup() != 0) {
        parameters.put(P::Group, makeByteObject(options.getInterestGroup()));
    }
    putWebFlags(parameters, options.getWebFlags());
    return send(OperationCode::RaiseEvent, parameters, reliable, options.getChannelID());
}

bool Peer::opAuthenticate(const JString& appID, const JString& appVersion, bool encrypted,
                          const AuthenticationValues& authenticationValues, bool requestLobbyStats, const JString& region)
{
    Parameters parameters;
    if (requestLobbyStats) {
        parameters.put(P::LobbyStats, makeBoolObject(true));
    }
    // A secret takes the place of everything in the else branch: with one, the application,
    // version, region, user and custom authentication values are not sent.
    const bool withSecret = authenticationValues.getSecret().length() > 0;
    if (withSecret) {
        parameters.put(P::Secret, text(authenticationValues.getSecret()));
    } else {
        parameters.put(P::ApplicationID, text(appID));
        parameters.put(P::AppVersion, text(appVersion));
        if (region.length() > 0) {
            parameters.put(P::Region, text(region));
        }
        if (authenticationValues.getUserID().length() > 0) {
            parameters.put(P::UserID, text(authenticationValues.getUserID()));
        }
        // Parameters and data go out only with a type, and both may be present at once.
        if (authenticationValues.getType() != kAuthenticationNone) {
            parameters.put(P::ClientAuthenticationType, makeByteObject(authenticationValues.getType()));
            if (authenticationValues.getParameters().length() > 0) {
                parameters.put(P::ClientAuthenticationParameters, text(authenticationValues.getParameters()));
            }
            if (authenticationValues.getData().getSize() > 0) {
                parameters.put(P::ClientAuthenticationData, makeByteArray(authenticationValues.getData()));
            }
        }
    }
    // The log text is built only when the level is enabled. It is made from a second table, so
    // blanking values there leaves the request itself unchanged.
    if (logger_.passes(Common::DebugLevel::Info)) {
        Parameters shown;
        for (unsigned i = 0; i < parameters.getHashtable().getSize(); ++i) {
            const Object& key = parameters.getHashtable().getKeys()[i];
            const uint8_t code = readByte(&key);
            // These codes keep their key in the log but lose their value. A new parameter that
            // carries credentials must be added to this list, or its value will be logged.
            const bool secret = code == P::ClientAuthenticationData || code == P::ClientAuthenticationParameters ||
                                code == P::Secret || code == P::ApplicationID;
            shown.put(code, secret ? Object() : parameters.getHashtable().getValueAt(i));
        }
        JString line;
        Wire::OperationRequest(OperationCode::Authenticate, shown).toString(line, true, false);
        CLOUD_LOG(logger_, Common::DebugLevel::Info, u"%ls", line.cstr());
    }
    return send(OperationCode::Authenticate, parameters, true, 0, encrypted && !withSecret);
}

bool Peer::opFindFriends(const JString* userIDs, int16_t count)
{
    // A missing or empty list fails here without a request.
    if (userIDs == nullptr || count <= 0) {
        return false;
    }
    Parameters parameters;
    // The cast only drops const to fit the array type of the value; this method does not write to
    // the texts.
    parameters.put(P::FindFriendsRequestList, ValueObject<JString*>(const_cast<JString*>(userIDs), count));
    return send(OperationCode::FindFriends, parameters);
}

bool Peer::opLobbyStats(const JVector<LobbyStatsRequest>& lobbies)
{
    Parameters parameters;
    // Without lobbies the request goes out with no parameters instead of two empty arrays.
    if (lobbies.getSize() > 0) {
        JVector<JString> names;
        JVector<uint8_t> types;
        for (unsigned i = 0; i < lobbies.getSize(); ++i) {
            // Names and types form parallel arrays matched by position, so ("a", 0) and ("b", 2)
            // become [a, b] and [0, 2]. Type 0 has to be included here, unlike in putLobby, or
            // later types would shift to the wrong name.
            names.addElement(lobbies[i].getName());
            types.addElement(lobbies[i].getType());
        }
        parameters.put(P::LobbyName, makeStringArray(names));
        parameters.put(P::LobbyType, makeByteArray(types));
    }
    return send(OperationCode::LobbyStats, parameters);
}

// Null and empty differ: a null list leaves its parameter out, while an empty list is sent as an
// empty array.
bool Peer::opChangeGroups(const JVector<uint8_t>* removeGroups, const JVector<uint8_t>* addGroups)
{
    Parameters parameters;
    if (removeGroups != nullptr) {
        parameters.put(P::Remove, makeByteArray(*removeGroups));
    }
    if (addGroups != nullptr) {
        parameters.put(P::Add, makeByteArray(*addGroups));
    }
    return send(OperationCode::ChangeGroups, parameters);
}

bool Peer::opWebRpc(const JString& path, const Object& webParameters, bool sendAuthCookie)
{
    Parameters parameters;
    parameters.put(P::UriPath, text(path));
    parameters.put(P::WebRpcParameters, webParameters);
    if (sendAuthCookie) {
        parameters.put(P::EventForward, makeByteObject(WebFlags::kSendAuthCookie));
    }
    return send(OperationCode::WebRpc, parameters);
}

// The parameter entry is still sent, holding an empty object.
bool Peer::opWebRpc(const JString& path)
{
    return opWebRpc(path, Object(), false);
}

bool Peer::opGetRegions(bool encrypted, const JString& appID)
{
    Parameters parameters;
    parameters.put(P::ApplicationID, text(appID));
    // The fixed arguments are reliable sending and channel 0; encryption is left to the caller.
    return send(OperationCode::GetRegions, parameters, true, 0, encrypted);
}

bool Peer::opSetPropertiesOfPlayer(int32_t playerNumber, const Hashtable& properties, const Hashtable& expectedProperties,
                                   WebFlags webFlags)
{
    Parameters parameters;
    // The properties are not filtered by key type, so built-in byte keys such as the player's name
    // get through.
    parameters.put(P::Properties, table(properties));
    parameters.put(P::PlayerNumber, number(playerNumber));
    parameters.put(P::Broadcast, makeBoolObject(true));
    // Expected values are sent only when there are some; an empty table adds no condition to the
    // request.
    if (expectedProperties.getSize() > 0) {
        parameters.put(P::ExpectedValues, table(expectedProperties));
    }
    putWebFlags(parameters, webFlags);
    return send(OperationCode::SetProperties, parameters);
}

// Uses the same operation code as the player's version; the absent player number is what makes the
// properties the room's.
bool Peer::opSetPropertiesOfRoom(const Hashtable& properties, const Hashtable& expectedProperties, WebFlags webFlags)
{
    Parameters parameters;
    parameters.put(P::Properties, table(properties));
    parameters.put(P::Broadcast, makeBoolObject(true));
    if (expectedProperties.getSize() > 0) {
        parameters.put(P::ExpectedValues, table(expectedProperties));
    }
    putWebFlags(parameters, webFlags);
    return send(OperationCode::SetProperties, parameters);
}

}  // namespace Cloud::Matchmaking
