#pragma once

#include "cloud/matchmaking/Player.h"
#include "cloud/matchmaking/WebFlags.h"

namespace Cloud::Matchmaking {

class Client;

// The local player, whose changes go to the service through its client.
class MutablePlayer : public Player {
public:
    MutablePlayer(int32_t number, const Common::Hashtable& properties, MutableRoom* room, Client* client)
        : Player(number, properties, room), client_(client)
    {
    }

    MutablePlayer& operator=(const MutablePlayer& other);
    using Player::operator=;

    bool getIsMutable() const override { return true; }
    Client* getClient() const { return client_; }
    // A player's values, and the client too when the other player is mutable.
    void copyValues(const Player& other) override;
    // Stores a new name and sends it as the player's property 255; an unchanged name sends nothing.
    void setName(const Common::JString& name, const WebFlags& webFlags = WebFlags());

private:
    Client* client_;
};

// Makes and deletes the client's local player; a client may hand out another to use its own class.
class MutablePlayerFactory {
public:
    virtual ~MutablePlayerFactory() = default;
    virtual MutablePlayer* createMutablePlayer(int32_t number, const Common::Hashtable& properties, MutableRoom* room,
                                               Client* client);
    virtual void destroyMutablePlayer(const MutablePlayer* player);
};

}  // namespace Cloud::Matchmaking
