/*
 * Keeps the state of a joined room: its options, its properties and its players. The player list,
 * the index by number and the master client's number describe the same players, so append, unlist
 * and removeAllPlayers change them together, and other code should alter the list only through
 * these. Records made by createPlayer are freed through destroyPlayer, while the record held in
 * localPlayer_ is spared. Property tables are read by cacheProperties, and setIsOpen changes the
 * room first and then sends through the client.
 */
#include "cloud/matchmaking/MutableRoom.h"

#include "cloud/common/MemoryManagement.h"
#include "cloud/matchmaking/Client.h"
#include "cloud/matchmaking/Codes.h"
#include "cloud/matchmaking/MutablePlayer.h"
#include "cloud/matchmaking/Properties.h"

namespace Cloud::Matchmaking {

using Common::Hashtable;
using Common::JString;
using Common::JVector;

MutableRoom::MutableRoom(const JString& name, const Hashtable& properties, Client* client,
                         const JVector<JString>& propsListedInLobby, int32_t playerTtl, int32_t emptyRoomTtl,
                         bool suppressRoomEvents, const RoomOptions::Plugins& plugins, bool publishUserID,
                         const JVector<JString>& expectedUsers)
    : Room(name, properties),
      client_(client),
      propsListedInLobby_(propsListedInLobby),
      playerTtl_(playerTtl),
      emptyRoomTtl_(emptyRoomTtl),
      suppressRoomEvents_(suppressRoomEvents),
      plugins_(plugins),
      publishUserID_(publishUserID),
      expectedUsers_(expectedUsers)
{
    // Runs after the member initialisers, so expected users found in the properties replace those
    // passed as an argument. The qualified name says that no subclass override is reached from a
    // constructor.
    MutableRoom::cacheProperties(properties);
}

MutableRoom::~MutableRoom()
{
    // In a destructor virtual calls stop at this class, so a subclass with its own destroyPlayer
    // has to empty the list in its own destructor.
    removeAllPlayers();
}

MutableRoom& MutableRoom::operator=(const MutableRoom& other)
{
    Room::operator=(other);
    return *this;
}

void MutableRoom::copyValues(const Room& other)
{
    // Copying a room onto itself would otherwise delete the very records that the loop below
    // reads.
    if (&other == this) {
        return;
    }
    Room::copyValues(other);
    if (!other.getIsMutable()) {
        return;
    }
    const auto& room = static_cast<const MutableRoom&>(other);
    client_ = room.client_;
    isVisible_ = room.isVisible_;
    // Must run while localPlayer_ still marks the client's record; if the pointer were cleared
    // first, that record would be deleted here too.
    removeAllPlayers();
    // The copies belong to this room, the local player's included: it is not the client's record.
    localPlayer_ = nullptr;
    for (unsigned i = 0; i < room.players_.getSize(); ++i) {
        const Player& player = *room.players_[i];
        // The source room's number decides, since this room's own localPlayerNumber_ is updated
        // only after the loop. With localPlayerNumber_ 2 in the source, player 2 becomes a
        // MutablePlayer and the others come from createPlayer.
        Player* copy = player.getNumber() == room.localPlayerNumber_
                           ? Common::MemoryManagement::allocate<MutablePlayer>(player.getNumber(), Hashtable(), this, nullptr)
                           : createPlayer(player.getNumber(), Hashtable());
        *copy = player;
        // Set after the assignment, so the copy refers to this room whatever the assignment
        // brought along.
        copy->setRoom(this);
        append(copy);
    }
    // append has worked out the lowest number during the loop; the source's own value replaces it.
    masterClientID_ = room.masterClientID_;
    propsListedInLobby_ = room.propsListedInLobby_;
    localPlayerNumber_ = room.localPlayerNumber_;
    playerTtl_ = room.playerTtl_;
    emptyRoomTtl_ = room.emptyRoomTtl_;
    suppressRoomEvents_ = room.suppressRoomEvents_;
    plugins_ = room.plugins_;
    publishUserID_ = room.publishUserID_;
    expectedUsers_ = room.expectedUsers_;
}

Player* MutableRoom::getPlayerForNumber(int32_t number) const
{
    const auto found = playersByNumber_.find(number);
    return found != playersByNumber_.end() ? found->second : nullptr;
}

void MutableRoom::setIsOpen(bool isOpen, const WebFlags& webFlags)
{
    if (isOpen == isOpen_) {
        return;
    }
    // The flag changes here before the send, and without a client it changes only locally.
    isOpen_ = isOpen;
    if (client_ != nullptr) {
        Hashtable properties;
        properties.put(makeByteObject(RoomProperty::IsOpen), makeBoolObject(isOpen));
        client_->opSetPropertiesOfRoom(properties, Hashtable(), webFlags);
    }
}

void MutableRoom::cacheProperties(const Hashtable& properties)
{
    if (const Common::Object* value = properties.getValue(makeByteObject(RoomProperty::IsVisible))) {
        isVisible_ = readBool(value);
    }
    if (const Common::Object* value = properties.getValue(makeByteObject(RoomProperty::ExpectedUsers))) {
        if (value->getType() == Common::TypeCode::STRING && value->getDimensions() == 1) {
            expectedUsers_ = readStrings(value);
        }
    }
    Room::cacheProperties(properties);
}

// Lists a record without checking the limit or looking for duplicates; callers do that where it
// matters.
void MutableRoom::append(Player* player)
{
    players_.addElement(player);
    // emplace leaves an existing entry alone, so with two records of one number the one listed
    // first stays the one that is found.
    playersByNumber_.emplace(player->getNumber(), player);
    // The master client is the lowest listed number, and 0 stands for none. Adding 3, 5 and 2 in
    // turn gives 3, 3 and 2.
    if (masterClientID_ == 0 || player->getNumber() < masterClientID_) {
        masterClientID_ = player->getNumber();
    }
}

// Ignores the player limit and keeps only the address, so the record must outlive its listing or
// be detached before it is deleted.
void MutableRoom::addLocalPlayer(Player& player)
{
    localPlayerNumber_ = player.getNumber();
    localPlayer_ = &player;
    append(&player);
}

bool MutableRoom::addPlayer(int32_t number, const Hashtable& properties)
{
    // With a limit of 4 and four players listed, a fifth is refused and no record is made; a limit
    // of 0 counts as 255.
    if (players_.getSize() >= getPlayerLimit()) {
        return false;
    }
    append(createPlayer(number, properties));
    return true;
}

bool MutableRoom::addOrUpdatePlayer(int32_t number, const Hashtable& properties)
{
    // A player already listed is updated and marked active even when the room is full; only an
    // unknown number has to pass the limit.
    Player* player = getPlayerForNumber(number);
    if (player == nullptr) {
        return addPlayer(number, properties);
    }
    player->setIsInactive(false);
    player->cacheProperties(properties);
    return true;
}

bool MutableRoom::setPlayerInactive(int32_t number, bool isInactive)
{
    Player* player = getPlayerForNumber(number);
    if (player == nullptr) {
        return false;
    }
    player->setIsInactive(isInactive);
    return true;
}

void MutableRoom::cachePlayerProperties(int32_t number, const Hashtable& properties)
{
    if (Player* player = getPlayerForNumber(number)) {
        player->cacheProperties(properties);
    }
}

void MutableRoom::unlist(const Player* removed)
{
    // The record is read here, so it must not be null and must still be alive.
    const int32_t number = removed->getNumber();
    JVector<Player*> rest(players_.getCapacity(), 10);
    for (unsigned i = 0; i < players_.getSize(); ++i) {
        // Compares records, not numbers, so another record with the same number stays listed.
        if (players_[i] != removed) {
            rest.addElement(players_[i]);
        }
    }
    // Nothing was left out, so the record was not listed, and the index and master client stay as
    // they are.
    if (rest.getSize() == players_.getSize()) {
        return;
    }
    players_ = rest;
    // The index may point to a different record of this number, and then it is already right.
    if (getPlayerForNumber(number) == removed) {
        // Another record of the number, listed later, is found from now on.
        playersByNumber_.erase(number);
        for (unsigned i = 0; i < players_.getSize(); ++i) {
            if (players_[i]->getNumber() == number) {
                playersByNumber_.emplace(number, players_[i]);
                break;
            }
        }
    }
    // Only the loss of the master's number calls for a new search. From 1, 4 and 3, removing 1
    // makes 3 the master; an emptied list leaves 0.
    if (number == masterClientID_) {
        masterClientID_ = 0;
        for (unsigned i = 0; i < players_.getSize(); ++i) {
            if (masterClientID_ == 0 || players_[i]->getNumber() < masterClientID_) {
                masterClientID_ = players_[i]->getNumber();
            }
        }
    }
}

bool MutableRoom::removePlayer(int32_t number)
{
    Player* player = getPlayerForNumber(number);
    if (player == nullptr) {
        return false;
    }
    // Unlisting comes before the deletion because it reads the record and clears the pointers to
    // it.
    unlist(player);
    if (player != localPlayer_) {
        destroyPlayer(player);
    }
    return true;
}

void MutableRoom::detachPlayer(const Player* player)
{
    // Lets the owner delete the record afterwards; clearing localPlayer_ keeps this room from
    // holding a stale address.
    unlist(player);
    if (player == localPlayer_) {
        localPlayer_ = nullptr;
    }
}

void MutableRoom::removeAllPlayers()
{
    // Only the listing of the local player ends here: localPlayer_ and localPlayerNumber_ keep
    // their values.
    for (unsigned i = 0; i < players_.getSize(); ++i) {
        if (players_[i] != localPlayer_) {
            destroyPlayer(players_[i]);
        }
    }
    players_.removeAllElements();
    playersByNumber_.clear();
    masterClientID_ = 0;
}

// An override that allocates differently needs a matching destroyPlayer, since the records end up
// there.
Player* MutableRoom::createPlayer(int32_t number, const Hashtable& properties)
{
    return Common::MemoryManagement::allocate<Player>(number, properties, this);
}

void MutableRoom::destroyPlayer(const Player* player)
{
    Common::MemoryManagement::deallocate(player);
}

JString& MutableRoom::toString(JString& out, bool withTypes, bool withCustomProperties) const
{
    return toString(out, withTypes, withCustomProperties, false);
}

JString& MutableRoom::toString(JString& out, bool withTypes, bool withCustomProperties, bool withPlayers) const
{
    out += name_;
    out += u"={";
    payloadToString(out, withTypes, withCustomProperties, withPlayers);
    return out += u"}";
}

JString& MutableRoom::payloadToString(JString& out, bool withTypes, bool withCustomProperties, bool withPlayers) const
{
    out += u"masterClient: ";
    out += masterClientID_;
    out += u" ";
    // Custom properties are switched off in the base text because they are written further down,
    // after this class's own fields.
    Room::payloadToString(out, withTypes, false);
    out += u" visible: ";
    out += isVisible_;
    out += u" expectedUsers: ";
    expectedUsers_.toString(out);
    if (propsListedInLobby_.getSize() > 0) {
        out += u" propsListedInLobby: ";
        propsListedInLobby_.toString(out);
    }
    if (withCustomProperties && customProperties_.getSize() > 0) {
        out += u" props: ";
        customProperties_.toString(out, withTypes);
    }
    if (withPlayers && players_.getSize() > 0) {
        out += u" players: ";
        for (unsigned i = 0; i < players_.getSize(); ++i) {
            if (i > 0) {
                out += u", ";
            }
            players_[i]->toString(out, withTypes, withCustomProperties);
        }
    }
    return out;
}

// Whoever overrides this should override destroyMutableRoom as well, so that a room is freed the
// way it was allocated.
MutableRoom* MutableRoomFactory::createMutableRoom(const JString& name, const Hashtable& properties, Client* client,
                                                   const JVector<JString>& propsListedInLobby, int32_t playerTtl,
                                                   int32_t emptyRoomTtl, bool suppressRoomEvents,
                                                   const RoomOptions::Plugins& plugins, bool publishUserID,
                                                   const JVector<JString>& expectedUsers)
{
    return Common::MemoryManagement::allocate<MutableRoom>(name, properties, client, propsListedInLobby, playerTtl, emptyRoomTtl,
                                                           suppressRoomEvents, plugins, publishUserID, expectedUsers);
}

void MutableRoomFactory::destroyMutableRoom(const MutableRoom* room)
{
    Common::MemoryManagement::deallocate(room);
}

}  // namespace Cloud::Matchmaking
