/*
 * Appends one friend search result to the caller's string as text.
 */
#include "cloud/matchmaking/FriendInfo.h"

namespace Cloud::Matchmaking {

Common::JString& FriendInfo::toString(Common::JString& out, bool) const
{
    out += u"{";
    out += userID_;
    out += u" ";
    // Checked first, so an offline user's room is never printed.
    if (!isOnline_) {
        out += u"off";
    } else if (room_.length() > 0) {
        out += u"on, in room ";
        out += room_;
    } else {
        out += u"on, not in a room";
    }
    return out += u"}";
}

}  // namespace Cloud::Matchmaking
