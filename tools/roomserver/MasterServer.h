#pragma once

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
    // Checks that the room can be made or joined and sends the client on to the game server.
    void reserveRoom(Context& context);
    // Tells every client in the lobby what became of the room.
    void announce(const Room& room, bool removed);

private:
    const GameServer& rooms_;
    const ServerPort& game_;
    // The lobby's room list event as the lobby's clients receive it; empty when a room changed
    // since it was made.
    Bytes lobbyList_;
    int lastGeneratedName_ = 0;
};

}  // namespace RoomServer
