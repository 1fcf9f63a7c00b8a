/*
 * Ends a link from the service's side at most once, and counts its unread bytes against the shared
 * bound only until then.
 */
#include "roomserver/ClientLink.h"

#include "roomserver/UnreadBound.h"

namespace RoomServer {

ClientLink::~ClientLink()
{
    dropUnread();
}

void ClientLink::giveUp(LinkEnd why, const ClientLink* to)
{
    if (closed()) {
        return;
    }
    givenUp_ = why;
    if (to != nullptr) {
        successor_ = to->peer();
    }
    dropUnread();
    // closed() is already true here, since givenUp_ was set first.
    onGivenUp(why);
}

void ClientLink::holdUnread(size_t bytes)
{
    if (unreadBound_ != nullptr && !unreadDropped_) {
        unreadBound_->hold(*this, bytes);
    }
}

void ClientLink::dropUnread()
{
    if (unreadBound_ != nullptr && !unreadDropped_) {
        unreadBound_->forget(*this);
    }
    unreadDropped_ = true;
}

}  // namespace RoomServer
