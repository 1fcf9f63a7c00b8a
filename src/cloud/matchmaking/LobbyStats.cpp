/*
 * Appends lobby statistics requests and responses to the caller's string as text in braces.
 */
#include "cloud/matchmaking/LobbyStats.h"

namespace Cloud::Matchmaking {

Common::JString& LobbyStatsRequest::toString(Common::JString& out, bool) const
{
    out += u"{name=";
    out += name_;
    out += u", type=";
    out += type_;
    return out += u"}";
}

// Keeps the request's name and type layout, then adds the two counts before the closing brace.
Common::JString& LobbyStatsResponse::toString(Common::JString& out, bool) const
{
    out += u"{name=";
    out += name_;
    out += u", type=";
    out += type_;
    out += u", peerCount=";
    out += peerCount_;
    out += u", roomCount=";
    out += roomCount_;
    return out += u"}";
}

}  // namespace Cloud::Matchmaking
