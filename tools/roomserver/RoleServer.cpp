/*
 * Logs a client in by the secret it presents: authenticate reads the secret, logIn checks it and
 * ties it to the session and link, and mayTake is the hook where a derived server can turn the
 * client away. A check that fails has already answered the client.
 */
#include "roomserver/RoleServer.h"

#include <optional>

#include "cloud/common/UTF8String.h"

namespace RoomServer {

using namespace Protocol;
using Cloud::Wire::OperationResponse;

void RoleServer::authenticate(Context& context)
{
    const std::optional<JString> secret = parameter<JString>(context.request, Key::Secret);
    if (!secret) {
        sessions_.refuse(context, ReturnCode::NotAuthenticated, u"authenticate on the name server first");
        return;
    }
    if (!logIn(context, *secret)) {
        return;
    }
    context.session.authenticated = true;
    sessions_.respond(context, OperationResponse(Operation::Authenticate, ReturnCode::Ok));
}

bool RoleServer::logIn(Context& context, const JString& secret)
{
    const std::string presented = Cloud::Common::UTF8String(secret).cstr();
    if (!secrets_.issued(presented)) {
        sessions_.refuse(context, ReturnCode::InvalidSecret, u"the secret was not issued here");
        return false;
    }
    // Asked before the session and link change, so a client turned away leaves both as they were.
    if (!mayTake(context, presented)) {
        return false;
    }
    context.session.secret = presented;
    secrets_.encryptWithKeysOf(context.link, secret);
    return true;
}

bool RoleServer::mayTake(Context&, const std::string&)
{
    return true;
}

}  // namespace RoomServer
