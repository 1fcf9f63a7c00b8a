#pragma once

#include <string>

#include "roomserver/LobbyList.h"
#include "roomserver/RequestCodec.h"
#include "roomserver/RoleServer.h"
#include "roomserver/ServerPort.h"

namespace RoomServer {

class GameServer;

// The master server: the lobby with its list of the game server's rooms, kept up to date for the
// clients in it, and where a room is made or joined before the client goes on to the game server.
class MasterServer : public RoleServer {
public:
    MasterServer(Sessions& sessions, Secrets& secrets, const GameServer& rooms, const ServerPort& game)
        : RoleServer(sessions, secrets), rooms_(rooms), game_(game)
    {}

    void joinLobby(Context& context);
    void leaveLobby(Context& context);
    // The client is gone: it is in the lobby no more.
    void forget(ClientLink& link) { lobby_.leave(link); }
    // Checks that the room can be made or joined and sends the client on to the game server.
    void reserveRoom(Context& context);
    // Notes what became of the room for every client in the lobby, charged to the client whose
    // request changed it; it goes out with the next sendUpdates.
    void announce(const Room& room, bool removed);
    // Sends the lobby's clients what became of the rooms since the last time, a few events at
    // most: a crowd that makes and loses rooms by the thousand a second sends the lobby a few events
    // a second, not an event for each.
    void sendUpdates() { lobby_.send(); }
    bool updatesPending() const { return lobby_.pending(); }
    // Whether the lobby may list a room of that name and listing; answers the refusal when not.
    bool listable(Context& context, const Cloud::Common::JString& name, const Cloud::Common::Hashtable& listing);

private:
    // A room's entry in the lobby's list, encoded.
    static Bytes entryOf(const Cloud::Common::JString& name, const Cloud::Common::Hashtable& listing);

    const GameServer& rooms_;
    const ServerPort& game_;
    LobbyList lobby_;
    int lastGeneratedName_ = 0;
};

}  // namespace RoomServer
