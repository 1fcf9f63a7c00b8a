#pragma once

#include <map>
#include <string>
#include <unordered_map>

#include "cloud/common/Hashtable.h"
#include "roomserver/RoleServer.h"
#include "roomserver/Room.h"

namespace RoomServer {

class MasterServer;

// The game server, where the rooms live: the players of a room meet there, relay their events to
// each other and change the room's and their own properties. What becomes of a room is announced
// in the master server's lobby.
class GameServer : public RoleServer {
public:
    GameServer(Sessions& sessions, Secrets& secrets, MasterServer& lobby) : RoleServer(sessions, secrets), lobby_(lobby)
    {}

    void createRoom(Context& context);
    void joinRoom(Context& context);
    void raiseEvent(Context& context);
    void setProperties(Context& context);
    void leaveRoom(Context& context);
    // The client is gone: it leaves its room, and what the service knew of it is dropped.
    void forget(ClientLink& link);

    const std::map<std::u16string, Room>& rooms() const { return rooms_; }
    const Room* findRoom(const Cloud::Common::JString& name) const;
    // Whether a room of that name may be joined; answers the refusal when not.
    bool admits(Context& context, const Room* room) const;

private:
    // The secret stands for the player it was issued to: while that player plays in a room,
    // nobody else logs in with it, unless the player's link went silent and the newcomer is to
    // show the keys that went out with the secret.
    bool mayTake(Context& context, const std::string& secret) override;
    // A newcomer that claimed a silent player's place takes it, once it has shown the keys: the
    // old link is let go, and the player leaves its room.
    void settleClaim(Context& context);
    // Another connection that logged in with the secret and is in a room, if any.
    ClientLink* roomLinkWithSecret(const ClientLink& link, const std::string& secret) const;
    // Whether the client is in no room; answers the refusal when it is.
    bool outsideRooms(Context& context);
    void enter(Context& context, Room& room);
    void removePlayer(const ClientLink& link, Session& session);
    Room* findRoom(const Cloud::Common::JString& name);
    // Whether a client may keep a table of that size; answers the refusal when not.
    bool withinPropertyLimit(Context& context, const Cloud::Common::Hashtable& table);

    MasterServer& lobby_;
    std::map<std::u16string, Room> rooms_;
    // The players in rooms by the secret each entered with, and that secret by player: a login is
    // checked against them, not against every client of the service.
    std::unordered_multimap<std::string, ClientLink*> playingBySecret_;
    std::unordered_map<const ClientLink*, std::string> secretOfPlayer_;
};

}  // namespace RoomServer
