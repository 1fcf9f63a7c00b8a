#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>

#include "roomserver/ClientLink.h"

namespace RoomServer {

// The places the service keeps for its links across its servers, and who gives one up when they
// are all taken. A place is for a player: a link that has not logged in keeps one only until its
// login deadline (which the link keeps itself), and such links hold at most half of the places, so
// that however many of them a crowd opens, a player who did log in keeps a place. When a newcomer
// finds every place of its kind taken, the link that has waited longest outside a room, since it
// opened, logged in or left its room, gives its place to the newcomer and is given up: a crowd that
// holds places without playing is let go of, its oldest first, and a player who just came is the
// last to go. Players in rooms never give up their places; only when they hold every place is a
// newcomer turned away, the service being full.
class LinkPlaces {
public:
    enum class Standing { LoggingIn, LoggedIn, InRoom };

    // A link takes about 10 kB: the service stays near 100 MB whatever is attempted.
    static constexpr size_t kMaxLinks = 8192;
    static constexpr size_t kMaxLoggingIn = kMaxLinks / 2;

    LinkPlaces() = default;
    LinkPlaces(const LinkPlaces&) = delete;
    LinkPlaces& operator=(const LinkPlaces&) = delete;

    // Gives a new link that has not logged in a place, another link giving its place up when
    // needed; false when every place is held by a player in a room.
    bool seat(ClientLink& link);
    // The link logged in, or entered or left a room; nothing for a link without a place.
    void settle(ClientLink& link, Standing standing);
    // The link is gone, or gave its place up.
    void leave(const ClientLink& link);

    size_t links() const { return places_.size(); }
    size_t linksLoggingIn() const { return loggingIn_.size(); }

private:
    // The links outside rooms of one standing, in the order they came to it.
    using Queue = std::map<uint64_t, ClientLink*>;
    struct Place {
        Standing standing;
        uint64_t order;
    };

    Queue* queueOf(Standing standing);
    // The queue whose first link has waited longest outside a room; none when both are empty.
    Queue* longestWaiting();
    // The first link of the queue gives its place up.
    void giveUp(Queue& queue);

    std::unordered_map<const ClientLink*, Place> places_;
    Queue loggingIn_;
    Queue loggedIn_;
    uint64_t nextOrder_ = 0;
};

}  // namespace RoomServer
