#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

#include "cloud/common/JVector.h"
#include "cloud/common/MemoryManagement.h"
#include "cloud/matchmaking/Player.h"
#include "cloud/matchmaking/Room.h"
#include "cloud/matchmaking/RoomOptions.h"
#include "cloud/matchmaking/WebFlags.h"

namespace Cloud::Matchmaking {

class Client;

// The room the client is in (or joining): the lobby room's data plus its players, its master
// client, its creation options and the expected users. The room owns its players' records, except
// the local player's, which belongs to the client; its changes go to the service through the client.
class MutableRoom : public Room {
public:
    // Most players a room lists: the service sends a room's limit and its count as bytes.
    static constexpr unsigned kMaxPlayers = UINT8_MAX;

    MutableRoom(const Common::JString& name, const Common::Hashtable& properties, Client* client,
                const Common::JVector<Common::JString>& propsListedInLobby, int32_t playerTtl, int32_t emptyRoomTtl,
                bool suppressRoomEvents, const RoomOptions::Plugins& plugins, bool publishUserID,
                const Common::JVector<Common::JString>& expectedUsers);
    ~MutableRoom() override;
    // Copies go through copyValues alone: a member-wise copy would share the player records.
    MutableRoom& operator=(const MutableRoom& other);
    using Room::operator=;

    uint8_t getPlayerCount() const override { return static_cast<uint8_t>(players_.getSize()); }
    // How many players the room lists at most: its limit, or kMaxPlayers when it names none.
    unsigned getPlayerLimit() const { return maxPlayers_ != 0 ? maxPlayers_ : kMaxPlayers; }
    bool getIsMutable() const override { return true; }
    const Common::JVector<Player*>& getPlayers() const { return players_; }
    // The listed player with that number, or none.
    Player* getPlayerForNumber(int32_t number) const;
    int32_t getMasterClientID() const { return masterClientID_; }
    int32_t getLocalPlayerNumber() const { return localPlayerNumber_; }
    bool getIsVisible() const { return isVisible_; }
    const Common::JVector<Common::JString>& getPropsListedInLobby() const { return propsListedInLobby_; }
    int32_t getPlayerTtl() const { return playerTtl_; }
    int32_t getEmptyRoomTtl() const { return emptyRoomTtl_; }
    bool getSuppressRoomEvents() const { return suppressRoomEvents_; }
    const RoomOptions::Plugins& getPlugins() const { return plugins_; }
    bool getPublishUserID() const { return publishUserID_; }
    const Common::JVector<Common::JString>& getExpectedUsers() const { return expectedUsers_; }

    // Stores a new open flag and sends it as room property 253; an unchanged flag sends nothing.
    void setIsOpen(bool isOpen, const WebFlags& webFlags = WebFlags());

    // Visible (254) and expected users (247, an array of texts; anything else leaves them), then
    // what a lobby room takes.
    void cacheProperties(const Common::Hashtable& properties) override;
    // A room's values; from a joined room also its client, options and expected users, and new
    // records of its players (the local player's as a mutable player), all owned by this room.
    void copyValues(const Room& other) override;

    // The player bookkeeping of the client. A new player other than the local one is listed only
    // while the room is below its limit (false otherwise); players are found by their numbers.
    void addLocalPlayer(Player& player);
    bool addPlayer(int32_t number, const Common::Hashtable& properties);
    bool addOrUpdatePlayer(int32_t number, const Common::Hashtable& properties);
    bool setPlayerInactive(int32_t number, bool isInactive);
    void cachePlayerProperties(int32_t number, const Common::Hashtable& properties);
    // Takes the player out of the list; its record is deleted unless it is the local player's.
    bool removePlayer(int32_t number);
    // Takes the record out of the list without deleting it.
    void detachPlayer(const Player* player);
    void removeAllPlayers();

    Common::JString& toString(Common::JString& out, bool withTypes, bool withCustomProperties) const override;
    Common::JString& toString(Common::JString& out, bool withTypes, bool withCustomProperties, bool withPlayers) const;
    Common::JString& payloadToString(Common::JString& out, bool withTypes, bool withCustomProperties,
                                     bool withPlayers) const;
    using Room::payloadToString;
    using Room::toString;

protected:
    virtual Player* createPlayer(int32_t number, const Common::Hashtable& properties);
    virtual void destroyPlayer(const Player* player);

private:
    void append(Player* player);
    // Takes the record out of the list (a record not listed changes nothing).
    void unlist(const Player* player);

    using PlayerIndex = std::unordered_map<int32_t, Player*, std::hash<int32_t>, std::equal_to<int32_t>,
                                           Common::MemoryManagement::PoolAllocator<std::pair<const int32_t, Player*>>>;

    Client* client_;
    bool isVisible_ = true;
    Common::JVector<Player*> players_;
    // The first listed player of each number.
    PlayerIndex playersByNumber_;
    int32_t masterClientID_ = 0;
    Common::JVector<Common::JString> propsListedInLobby_;
    int32_t localPlayerNumber_ = 0;
    // The client's record among the players, never deleted here.
    const Player* localPlayer_ = nullptr;
    int32_t playerTtl_;
    int32_t emptyRoomTtl_;
    bool suppressRoomEvents_;
    RoomOptions::Plugins plugins_;
    bool publishUserID_;
    Common::JVector<Common::JString> expectedUsers_;
};

// Makes and deletes the client's current room; a client may hand out another to use its own class.
class MutableRoomFactory {
public:
    virtual ~MutableRoomFactory() = default;
    virtual MutableRoom* createMutableRoom(const Common::JString& name, const Common::Hashtable& properties, Client* client,
                                           const Common::JVector<Common::JString>& propsListedInLobby, int32_t playerTtl,
                                           int32_t emptyRoomTtl, bool suppressRoomEvents, const RoomOptions::Plugins& plugins,
                                           bool publishUserID, const Common::JVector<Common::JString>& expectedUsers);
    virtual void destroyMutableRoom(const MutableRoom* room);
};

}  // namespace Cloud::Matchmaking
