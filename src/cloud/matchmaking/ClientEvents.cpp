// The client's events, its room list, current room and local player, and the region choice.
#include "cloud/matchmaking/Client.h"

#include <algorithm>

#include "cloud/common/MemoryManagement.h"
#include "cloud/matchmaking/Properties.h"
#include "cloud/wire/EventData.h"
#include "cloud/wire/OperationResponse.h"

namespace Cloud::Matchmaking {

using Common::DebugLevel::Error;
using Common::DebugLevel::Info;
using Common::DebugLevel::Warning;
using Common::Hashtable;
using Common::JString;
using Common::JVector;
using Common::Object;
using Wire::EventData;
using Wire::Parameters;
namespace P = ParameterCode;

namespace {

// A room list entry: its name (empty when the key is no text) and properties (empty when the
// value is no table).
struct ListedRoom {
    JString name;
    // Also empty when the table holds more than kMaxPropertyEntries entries, because
    // readProperties refuses such a table.
    Hashtable properties;
};

// A player's event reaches the others with the content the player gave it; the service's own
// events never carry content. A player may choose any code, so the content, not the code, tells
// a player's event from the service's.
bool raisedByPlayer(const Parameters& parameters)
{
    return parameters.getValue(P::Data) != nullptr;
}

// These are the codes onEvent handles itself, so this list and the cases there must stay in step.
// A handled code missing here would let a player's event with that code reach the service's
// handler.
bool isServiceCode(uint8_t code)
{
    switch (code) {
    case EventCode::RoomList:
    case EventCode::RoomListUpdate:
    case EventCode::AppStats:
    case EventCode::LobbyStats:
    case EventCode::CacheSliceChanged:
    case EventCode::PropertiesChanged:
    case EventCode::Leave:
    case EventCode::Join:
        return true;
    default:
        return false;
    }
}

// A read past the end yields T(), which is 0 for the numeric lists of readLobbyStats, so parallel
// lists of unequal length need no check of their own.
template <typename T>
T elementOr(const JVector<T>& elements, unsigned index)
{
    return index < elements.getSize() ? elements[index] : T();
}

}  // namespace

void Client::onEvent(const EventData& event)
{
    // Once a disconnect is under way, an event must no longer change the room or reach the
    // listener, so this check comes before everything else.
    if (isDisconnecting()) {
        CLOUD_LOG(logger_, Info, u"event %d ignored while disconnecting", static_cast<int>(event.getCode()));
        return;
    }
    // Building the text costs work, so it is done only when the logger lets Info through.
    if (logger_.passes(Info)) {
        JString text;
        event.toString(text, true, false);
        CLOUD_LOG(logger_, Info, u"%ls", text.cstr());
    }
    const Parameters& parameters = event.getParameters();
    // Without this check a player could send content under the Leave code and have another player
    // removed from the list. A player's event under a code outside isServiceCode passes and ends
    // in OnCustomEvent.
    if (isServiceCode(event.getCode()) && raisedByPlayer(parameters)) {
        CLOUD_LOG(logger_, Warning, u"event %d raised by player %d ignored: the code is the service's own",
                  static_cast<int>(event.getCode()), readInt(parameters.getValue(P::PlayerNumber)));
        return;
    }
    switch (event.getCode()) {
    case EventCode::RoomList:
        onRoomListEvent(event);
        break;
    case EventCode::RoomListUpdate:
        onRoomListUpdateEvent(event);
        break;
    case EventCode::AppStats:
        // The three counts are stored before the listener is called, so they are current by the
        // time it reacts.
        peerCount_ = readInt(parameters.getValue(P::PeerCount));
        roomCount_ = readInt(parameters.getValue(P::GameCount));
        masterPeerCount_ = readInt(parameters.getValue(P::MasterPeerCount));
        listener_.OnAppStatsUpdate();
        break;
    case EventCode::LobbyStats:
        listener_.OnLobbyStatsUpdate(readLobbyStats(parameters, false));
        break;
    case EventCode::CacheSliceChanged:
        listener_.OnCacheSliceChanged(readInt(parameters.getValue(P::CacheSliceIndex)));
        break;
    case EventCode::PropertiesChanged:
        onPropertiesChangedEvent(event);
        break;
    case EventCode::Leave:
        onLeaveEvent(event);
        break;
    case EventCode::Join:
        onJoinEvent(event);
        break;
    default:
        // The code is handed on with the content, since it is what lets the application tell its
        // events apart.
        listener_.OnCustomEvent(readInt(parameters.getValue(P::PlayerNumber)), event.getCode(),
                                Wire::parameterOrNull(parameters, P::Data));
        break;
    }
}

// Both lists hold each name once: a name met again in a full list updates the room listed under
// it, as an update does (only entries whose keys are no text share a name, the empty one).
void Client::onRoomListEvent(const EventData& event)
{
    // A full list replaces what was known: the old rooms are destroyed here, and pointers to them
    // taken earlier are no longer valid.
    clearRoomList();
    const Hashtable rooms = readHashtable(event.getParameters().getValue(P::GameList));
    for (unsigned i = 0; i < rooms.getSize(); ++i) {
        listRoom(readString(&rooms.getKeys()[i]), readProperties(&rooms.getValueAt(i)));
    }
    listener_.onRoomListUpdate();
}

void Client::onRoomListUpdateEvent(const EventData& event)
{
    const Hashtable rooms = readHashtable(event.getParameters().getValue(P::GameList));
    bool removedAny = false;
    for (unsigned i = 0; i < rooms.getSize(); ++i) {
        const ListedRoom entry{readString(&rooms.getKeys()[i]), readProperties(&rooms.getValueAt(i))};
        // An entry without the removal mark is a new or a changed room; listRoom decides which by
        // looking up the name.
        if (!readBool(entry.properties.getValue(makeByteObject(RoomProperty::Removed)))) {
            listRoom(entry.name, entry.properties);
            continue;
        }
        const auto listed = roomIndex_.find(entry.name);
        // A removal may name a room that was never listed, for example one left out at
        // kMaxListedRooms, so there is nothing to undo.
        if (listed == roomIndex_.end()) {
            continue;
        }
        // The gap closes once the update is through, so that each removal costs the same.
        Room*& room = roomList_[listed->second];
        destroyListedRoom(room);
        room = nullptr;
        // Erasing the name at once keeps a later entry of the same event with that name from being
        // led to the null slot; it is appended as a new room instead. The name in roomNames_ stays
        // until compactRoomList skips it.
        roomIndex_.erase(listed);
        removedAny = true;
    }
    // The gaps must be closed before the listener is told, or it could meet null rooms in the
    // list.
    if (removedAny) {
        compactRoomList();
    }
    listener_.onRoomListUpdate();
}

// Keeps three containers in step: roomList_ and roomNames_ share their positions, and roomIndex_
// maps a name to that position. Whatever adds, moves or removes a room must update all three.
void Client::listRoom(const JString& name, const Hashtable& properties)
{
    if (const auto listed = roomIndex_.find(name); listed != roomIndex_.end()) {
        roomList_[listed->second]->cacheProperties(properties);
        return;
    }
    // The index is counted rather than roomList_, which may still hold null slots in the middle of
    // an update. With 3 slots of which one was just removed, the index holds 2, so the freed place
    // can be used at once.
    if (roomIndex_.size() >= kMaxListedRooms) {
        reportOnce(reportedFullRoomList_, u"the room list keeps at most %d rooms; further rooms left out",
                   kMaxListedRooms);
        return;
    }
    // The size is read before the room is appended, so it is the position the room is about to
    // get: 5 when 5 slots are filled.
    roomIndex_.emplace(name, roomList_.getSize());
    roomList_.addElement(createListedRoom(name, properties));
    roomNames_.addElement(name);
}

// Rebuilds the lists without their null slots in one pass and keeps the order. From slots {A,
// null, C} it makes {A, C}, and the index entry of C moves from 2 to 1. The rooms stay where they
// are; only the pointers are copied.
void Client::compactRoomList()
{
    JVector<Room*> rooms(roomList_.getCapacity(), 10);
    JVector<JString> names(roomNames_.getCapacity(), 10);
    roomIndex_.clear();
    for (unsigned i = 0; i < roomList_.getSize(); ++i) {
        if (roomList_[i] != nullptr) {
            roomIndex_.emplace(roomNames_[i], rooms.getSize());
            rooms.addElement(roomList_[i]);
            names.addElement(roomNames_[i]);
        }
    }
    roomList_ = rooms;
    roomNames_ = names;
}

// The flag belongs to the caller, so a run of refused entries gives one log line rather than one
// for each. For a full room, replaceCurrentRoom resets the flag, so the next room can warn again.
void Client::reportOnce(bool& reported, const char16_t* refusal, int value)
{
    if (!reported) {
        reported = true;
        CLOUD_LOG(logger_, Warning, refusal, value);
    }
}

void Client::onPropertiesChangedEvent(const EventData& event)
{
    const int32_t target = readInt(event.getParameters().getValue(P::TargetActorNumber));
    // An oversized table is dropped whole: neither the cached properties nor the listener sees any
    // part of it.
    if (refusesProperties(event.getParameters().getValue(P::Properties))) {
        return;
    }
    const Hashtable changed = readHashtable(event.getParameters().getValue(P::Properties));
    // Target 0 means the room and another number means that player, so one of the two tables
    // starts out empty and readoutProperties skips it.
    Hashtable roomProperties = target == 0 ? changed : Hashtable();
    Hashtable playerProperties = target != 0 ? changed : Hashtable();
    readoutProperties(roomProperties, playerProperties, false, target);
    if (playerProperties.getSize() > 0) {
        listener_.OnPlayerPropertiesChanged(target, playerProperties);
    } else {
        listener_.OnRoomPropertiesChanged(roomProperties);
    }
}

void Client::onLeaveEvent(const EventData& event)
{
    const int32_t number = readInt(event.getParameters().getValue(P::PlayerNumber));
    const bool inactive = readBool(event.getParameters().getValue(P::IsInactive));
    MutableRoom& room = getCurrentlyJoinedRoom();
    // An inactive player keeps the record in the room and is merely marked, so that a later join
    // finds it; otherwise the record is removed.
    const bool found = inactive ? room.setPlayerInactive(number, true) : room.removePlayer(number);
    // An unknown player is worth a warning, but the listener is still told of the departure below.
    if (!found) {
        CLOUD_LOG(logger_, Warning,
                  u"EventCode::LEAVE - player %d who is leaving the room, has not been found in list of players, who are "
                  u"currently in the room",
                  number);
    }
    listener_.OnPlayerLeft(number, inactive);
}

void Client::onJoinEvent(const EventData& event)
{
    const Parameters& parameters = event.getParameters();
    const int32_t number = readInt(parameters.getValue(P::PlayerNumber));
    MutableRoom& room = getCurrentlyJoinedRoom();
    const Player* known = room.getPlayerForNumber(number);
    // A repeated join of an active player stops here, before the listener. A player marked
    // inactive by onLeaveEvent gets through and has the record updated. The local player is exempt
    // because its record is already in the room from the join response.
    if (number != getLocalPlayer().getNumber() && known != nullptr && !known->getIsInactive()) {
        CLOUD_LOG(logger_, Warning, u"EventCode::JOIN - player %d is already in the room; ignored", number);
        return;
    }
    // The local player's record is left alone, as onRoomResponseOnGameServer has made it. For
    // others, false from addOrUpdatePlayer is taken to mean a full room, and the listener does not
    // hear of the refused player.
    if (number != getLocalPlayer().getNumber() &&
        !room.addOrUpdatePlayer(number, readProperties(parameters.getValue(P::PlayerProperties)))) {
        reportOnce(reportedFullRoom_, u"EventCode::JOIN - the room is full (%d players); further players refused",
                   static_cast<int>(room.getPlayerLimit()));
        return;
    }
    listener_.OnPlayerJoined(number, readInts(parameters.getValue(P::ActorList)), room.getPlayerForNumber(number));
}

JVector<LobbyStatsResponse> Client::readLobbyStats(const Parameters& parameters, bool fromRequest) const
{
    const Object* namesValue = parameters.getValue(P::LobbyName);
    // Names count as given only when they come as a one-dimensional array of strings.
    const bool named = namesValue != nullptr && namesValue->getType() == Common::TypeCode::STRING && namesValue->getDimensions() == 1;
    const JVector<JString> names = readStrings(namesValue);
    const JVector<uint8_t> types = readBytes(parameters.getValue(P::LobbyType));
    const JVector<int> peers = readInts(parameters.getValue(P::PeerCount));
    const JVector<int> rooms = readInts(parameters.getValue(P::GameCount));
    JVector<LobbyStatsResponse> stats;
    // An answer to opLobbyStats without names follows the order of the request, so names and types
    // come from lobbyStatsRequest_. With 3 lobbies asked for and peer counts {4, 7}, the third
    // lobby is reported with 0 peers.
    if (fromRequest && !named) {
        for (unsigned i = 0; i < lobbyStatsRequest_.getSize(); ++i) {
            stats.addElement(LobbyStatsResponse(lobbyStatsRequest_[i].getName(), lobbyStatsRequest_[i].getType(),
                                                elementOr(peers, i), elementOr(rooms, i)));
        }
        return stats;
    }
    // Here the names set the length of the result: surplus types or counts are ignored, and
    // missing ones become 0.
    for (unsigned i = 0; i < names.getSize(); ++i) {
        stats.addElement(LobbyStatsResponse(names[i], elementOr(types, i), elementOr(peers, i), elementOr(rooms, i)));
    }
    return stats;
}

// Caches the given tables in the current room, then cuts them down in place to what the listener
// may see: string keys with values that are not null. Both tables are therefore input and output,
// and an empty one is skipped.
void Client::readoutProperties(Hashtable& roomProperties, Hashtable& playerProperties, bool severalPlayers,
                               int32_t targetPlayerNumber)
{
    if (roomProperties.getSize() > 0) {
        // The room must get the table before it is filtered, or the service's byte keys and the
        // null values would be lost to it.
        getCurrentlyJoinedRoom().cacheProperties(roomProperties);
        roomProperties = withoutNullValues(onlyStringKeys(roomProperties));
    }
    if (playerProperties.getSize() == 0) {
        return;
    }
    if (!severalPlayers) {
        getCurrentlyJoinedRoom().cachePlayerProperties(targetPlayerNumber, playerProperties);
        playerProperties = withoutNullValues(onlyStringKeys(playerProperties));
        return;
    }
    // With several players, the keys are player numbers and the values are their property tables.
    for (unsigned i = 0; i < playerProperties.getSize(); ++i) {
        const Object key = playerProperties.getKeys()[i];
        const Hashtable properties = readProperties(&playerProperties.getValueAt(i));
        getCurrentlyJoinedRoom().cachePlayerProperties(readInt(&key), properties);
        // The filtered table replaces the value at the same position under the same key, so the
        // loop's index and size stay valid.
        playerProperties.replaceAt(i, key, Common::ValueObject<Hashtable>(withoutNullValues(onlyStringKeys(properties))));
    }
}

// A value that is missing or not a single table is not refused, as its reading is left to
// readHashtable. The limit is inclusive: exactly kMaxPropertyEntries entries pass.
bool Client::refusesProperties(const Object* value) const
{
    if (value == nullptr || value->getType() != Common::TypeCode::HASHTABLE || value->getDimensions() != 0) {
        return false;
    }
    const unsigned entries = static_cast<const Hashtable*>(value->getData())->getSize();
    if (entries <= kMaxPropertyEntries) {
        return false;
    }
    CLOUD_LOG(logger_, Warning, u"a property table of %u entries refused: a game's hold at most %u", entries, kMaxPropertyEntries);
    return true;
}

// A refused table reads as an empty one. A caller that must tell the two apart asks
// refusesProperties first, as onPropertiesChangedEvent does.
Hashtable Client::readProperties(const Object* value) const
{
    return refusesProperties(value) ? Hashtable() : readHashtable(value);
}

void Client::clearRoomList()
{
    // The client owns the listed rooms through plain pointers, so they must be destroyed before
    // the list lets go of them.
    for (unsigned i = 0; i < roomList_.getSize(); ++i) {
        destroyListedRoom(roomList_[i]);
    }
    roomList_.removeAllElements();
    roomNames_.removeAllElements();
    roomIndex_.clear();
}

// Pairs with destroyListedRoom: what allocate hands out must go back through deallocate.
Room* Client::createListedRoom(const JString& name, const Hashtable& properties)
{
    return Common::MemoryManagement::allocate<Room>(name, properties);
}

void Client::destroyListedRoom(const Room* room)
{
    Common::MemoryManagement::deallocate(room);
}

MutablePlayerFactory& Client::getPlayerFactory()
{
    // The factory is made at first use and shared by all clients that get here.
    static MutablePlayerFactory factory;
    return factory;
}

MutableRoomFactory& Client::getRoomFactory()
{
    static MutableRoomFactory factory;
    return factory;
}

MutableRoom& Client::getCurrentlyJoinedRoom()
{
    // An empty room is made on demand, so callers get a reference without checking for null. The
    // reference holds until the next replaceCurrentRoom, which destroys the room behind it.
    if (currentRoom_ == nullptr) {
        replaceCurrentRoom(JString(), Hashtable(), RoomOptions(), JVector<JString>());
    }
    return *currentRoom_;
}

MutablePlayer& Client::getLocalPlayer()
{
    // Before a join has given the player a number, the record carries -1 together with the user ID
    // known so far.
    if (localPlayer_ == nullptr) {
        Hashtable properties;
        properties.put(makeByteObject(PlayerProperty::UserID), Common::ValueObject<JString>(authenticationValues_.getUserID()));
        localPlayer_ = createLocalPlayer(-1, properties);
    }
    return *localPlayer_;
}

MutablePlayer* Client::createLocalPlayer(int32_t number, const Hashtable& properties)
{
    // The factory is remembered because destroyLocalPlayer must return the record to the one that
    // made it.
    playerFactory_ = &getPlayerFactory();
    return playerFactory_->createMutablePlayer(number, properties, currentRoom_, this);
}

void Client::destroyLocalPlayer()
{
    if (localPlayer_ == nullptr) {
        return;
    }
    // The room must let go of the record first, or it would keep a pointer to a destroyed player.
    if (currentRoom_ != nullptr) {
        currentRoom_->detachPlayer(localPlayer_);
    }
    playerFactory_->destroyMutablePlayer(localPlayer_);
    localPlayer_ = nullptr;
}

void Client::remakeLocalPlayer(int32_t number, JString userID)
{
    // The number is changed by building a new record, so everything worth keeping is copied out
    // before the old one is destroyed. This call also makes a missing record, which is why
    // localPlayer_ can be used directly on the next line.
    Hashtable properties = getLocalPlayer().getCustomProperties();
    properties.put(makeByteObject(PlayerProperty::PlayerName), Common::ValueObject<JString>(localPlayer_->getName()));
    properties.put(makeByteObject(PlayerProperty::UserID), Common::ValueObject<JString>(userID));
    destroyLocalPlayer();
    localPlayer_ = createLocalPlayer(number, properties);
}

// Regions.

void Client::onRegionsResponse(const Wire::OperationResponse& response)
{
    regions_ = readStrings(response.getParameters().getValue(P::Region));
    regionAddresses_ = readStrings(response.getParameters().getValue(P::Address));
    // The two lists are parallel: an entry without its partner is no region.
    while (regions_.getSize() != regionAddresses_.getSize()) {
        // The longer list is cut to the length of the shorter, so one pass is enough: 3 regions
        // with 2 addresses become 2 and 2. The longer list has at least one entry, so its first
        // element exists.
        JVector<JString>& longer = regions_.getSize() > regionAddresses_.getSize() ? regions_ : regionAddresses_;
        longer = JVector<JString>(&longer[0], std::min(regions_.getSize(), regionAddresses_.getSize()));
    }
    // In this mode the flow pauses here until the application calls selectRegion. It is given the
    // lists even when they are empty.
    if (regionSelectionMode_ == RegionSelectionMode::SELECT) {
        listener_.OnAvailableRegions(regions_, regionAddresses_);
        return;
    }
    // Must come before the uses of regions_[0] and of the ping results below, which need at least
    // one region.
    if (regions_.getSize() == 0) {
        CLOUD_LOG(logger_, Error, u"the name server listed no region");
        handleConnectionFlowError(ClientError::NoRegions, u"no region available");
        return;
    }
    if (regionSelectionMode_ == RegionSelectionMode::BEST) {
        // A best region that is already known is used without pinging again. Otherwise
        // authentication waits until onPingResponse has all results.
        if (bestRegion_.length() == 0) {
            pingBestRegion(kPingsPerRegion);
            return;
        }
        selectedRegion_ = bestRegion_;
    } else {
        selectedRegion_ = regions_[0];
    }
    authenticate();
}

bool Client::selectRegion(const JString& selectedRegion)
{
    if (regionSelectionMode_ != RegionSelectionMode::SELECT) {
        CLOUD_LOG(logger_, Error,
                  u"this function should only be called, when you have explicitly specified in the constructor to use "
                  u"RegionSelectionMode::SELECT.");
        return false;
    }
    // Resumes the flow that onRegionsResponse paused; the outcome of the authentication arrives
    // later, in onAuthenticationResponse.
    selectedRegion_ = selectedRegion;
    return authenticate();
}

void Client::pingBestRegion(unsigned pingsPerRegion)
{
    CLOUD_LOG(logger_, Info, u"");
    // An average of no pings would divide by zero.
    pingsPerRegion_ = std::max(pingsPerRegion, 1u);
    // Results of an earlier run must not count towards this one. The loop then adds one row per
    // address, so a row's index is also the region's index.
    pingResults_.removeAllElements();
    for (unsigned i = 0; i < regionAddresses_.getSize(); ++i) {
        peer_.connection().pingServer(regionAddresses_[i], pingsPerRegion_);
        pingResults_.addElement(JVector<unsigned>(pingsPerRegion_, 10));
    }
}

void Client::onPingResponse(const JString& address, unsigned milliseconds)
{
    if (isDisconnecting()) {
        return;
    }
    // A result outside a ping run (or of a run whose region list has been replaced) is dropped.
    if (pingResults_.getSize() == 0 || pingResults_.getSize() != regionAddresses_.getSize()) {
        return;
    }
    bool complete = true;
    // The loop has no early exit because it also checks whether all regions have their results;
    // with 3 regions and 2 pings each, the choice waits for the sixth result.
    for (unsigned i = 0; i < regionAddresses_.getSize(); ++i) {
        if (regionAddresses_[i] == address) {
            pingResults_[i].addElement(milliseconds);
        }
        complete = complete && pingResults_[i].getSize() >= pingsPerRegion_;
    }
    if (!complete) {
        return;
    }
    unsigned best = 0;
    uint32_t minimum = UINT32_MAX;
    for (unsigned k = 0; k < pingResults_.getSize(); ++k) {
        uint32_t sum = 0;
        // Only the first pingsPerRegion_ results count, so a region with surplus results is
        // averaged over the same number as the others.
        for (unsigned n = 0; n < pingsPerRegion_; ++n) {
            sum += pingResults_[k][n];
        }
        const uint32_t average = sum / pingsPerRegion_;
        // The division drops the fraction, so pings of 40, 50 and 61 average 50. The strict
        // comparison lets the earlier region win a tie.
        if (average < minimum) {
            best = k;
            minimum = average;
        }
    }
    // Emptying the results ends the run, so a late answer is dropped by the size check above and
    // cannot start a second authentication.
    pingResults_.removeAllElements();
    bestRegion_ = regions_[best];
    selectedRegion_ = bestRegion_;
    authenticate();
}

}  // namespace Cloud::Matchmaking
