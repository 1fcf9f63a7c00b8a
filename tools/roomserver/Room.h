#pragma once

#include <vector>

#include "cloud/common/Hashtable.h"
#include "cloud/common/JString.h"
#include "roomserver/ClientLink.h"

namespace RoomServer {

// Well-known keys of room and player property tables (bytes; the game's own keys are texts).
namespace PropertyKey {
inline constexpr unsigned char ListedInLobby = 250;
inline constexpr unsigned char PlayerCount = 252;
inline constexpr unsigned char IsOpen = 253;
inline constexpr unsigned char IsVisible = 254;
inline constexpr unsigned char MaxPlayers = 255;
}  // namespace PropertyKey

// One room on the game server: its properties and its players, numbered from 1 in the order
// they joined (a number is never given twice in a room).
class Room {
public:
    struct Player {
        int number = 0;
        ClientLink* link = nullptr;
        Cloud::Common::Hashtable properties;
    };

    // The most players a room holds, whatever limit its creator set or left out: every join
    // answer carries every player's table, and every join and property change goes to them all.
    static constexpr int kMaxPlayers = 16;

    Room(const Cloud::Common::JString& name, const Cloud::Common::Hashtable& properties) : name_(name), properties_(properties) {}

    const Cloud::Common::JString& name() const { return name_; }
    const Cloud::Common::Hashtable& properties() const { return properties_; }
    bool isOpen() const;
    bool isVisible() const;
    bool isFull() const;
    bool empty() const { return players_.empty(); }
    // Whether two players have been in it at once: their game began then, and a room that has
    // never had a second player is one waiting for its guest.
    bool started() const { return started_; }

    // The room's master client, the player with the lowest number (the game's host while it
    // stays); 0 when the room is empty.
    int masterNumber() const { return players_.empty() ? 0 : players_.front().number; }
    // Whether the changes touch the room's shape: its player limit, or its open or visible flag.
    static bool changesShape(const Cloud::Common::Hashtable& changes);

    // Adds the client as the next player; returns its number.
    int join(ClientLink& link, const Cloud::Common::Hashtable& properties);
    void leave(int number);
    Player* playerOf(const ClientLink& link);
    Player* player(int number);
    const std::vector<Player>& players() const { return players_; }
    std::vector<int> numbers() const;
    // Every player's properties under its number.
    Cloud::Common::Hashtable playerTable() const;

    // Whether `current` holds every entry of `expected` with an equal value.
    static bool holds(const Cloud::Common::Hashtable& current, const Cloud::Common::Hashtable& expected);
    // `target` with every entry of `changes` put in; a null value takes the key out. Both take
    // time in proportion to the entries, so that large tables cost no more than their reading.
    static Cloud::Common::Hashtable merged(const Cloud::Common::Hashtable& target, const Cloud::Common::Hashtable& changes);
    void setProperties(Cloud::Common::Hashtable properties) { properties_ = std::move(properties); }

    // What the lobby shows of the room: player limit, open flag, player count and the properties
    // the room asked to be listed.
    Cloud::Common::Hashtable listing() const { return listing(properties_, players_.size()); }
    // What the lobby would show of a room of those properties and players.
    static Cloud::Common::Hashtable listing(const Cloud::Common::Hashtable& properties, size_t players);

private:
    // A flag of the properties: set unless the room's creator said otherwise.
    static bool flag(const Cloud::Common::Hashtable& properties, unsigned char key);

    Cloud::Common::JString name_;
    Cloud::Common::Hashtable properties_;
    std::vector<Player> players_;
    int lastNumber_ = 0;
    bool started_ = false;
};

}  // namespace RoomServer
