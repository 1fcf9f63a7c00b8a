#pragma once

#include "roomserver/RoleServer.h"
#include "roomserver/ServerPort.h"

namespace RoomServer {

// The name server: it lists the regions, all served by the one master server, and authenticates
// a client, handing out the secret with which it logs in to the master and game servers.
class NameServer : public RoleServer {
public:
    static constexpr const char16_t* kRegions[] = {u"eu", u"us", u"usw", u"asia", u"jp", u"lan"};

    NameServer(Sessions& sessions, Secrets& secrets, const ServerPort& master)
        : RoleServer(sessions, secrets), master_(master)
    {}

    // Whether a UDP client is given datagram keys with its secret.
    void setDatagramEncryption(bool offered) { datagramEncryption_ = offered; }

    void listRegions(Context& context);
    // Issues a secret, or logs the client in with one it presents.
    void authenticate(Context& context);

private:
    const ServerPort& master_;
    bool datagramEncryption_ = true;
};

}  // namespace RoomServer
