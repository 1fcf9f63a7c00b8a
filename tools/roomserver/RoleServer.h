#pragma once

#include <string>

#include "cloud/common/JString.h"
#include "roomserver/Secrets.h"
#include "roomserver/Sessions.h"

namespace RoomServer {

// What the name, master and game servers share: the clients' sessions, and the secrets the name
// server issued, with which a client logs in to the others.
class RoleServer {
public:
    RoleServer(const RoleServer&) = delete;
    RoleServer& operator=(const RoleServer&) = delete;

    // Logs the client in with the secret the name server issued it.
    void authenticate(Context& context);

protected:
    RoleServer(Sessions& sessions, Secrets& secrets) : sessions_(sessions), secrets_(secrets) {}
    virtual ~RoleServer() = default;

    // Whether the client may log in with a secret it presents; answers the refusal when not.
    bool logIn(Context& context, const Cloud::Common::JString& secret);
    // Whether no other client holds the secret in a way that keeps this one out; answers the
    // refusal when one does.
    virtual bool mayTake(Context& context, const std::string& secret);

    Sessions& sessions_;
    Secrets& secrets_;
};

}  // namespace RoomServer
