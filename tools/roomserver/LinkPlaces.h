#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>

#include "cloud/platform/TickClock.h"
#include "roomserver/ClientLink.h"

namespace RoomServer {

// The places the service keeps for its links across its servers, and who gives one up when they
// are all taken. A place is for a player: a link that has not logged in keeps one only until its
// login deadline (which the link keeps itself), and such links hold at most half of the places, so
// that however many of them a crowd opens, a player who did log in keeps a place; among them, those
// that have said nothing beyond their greeting go before those whose login is under way.
//
// When every place is taken, a newcomer takes the place of a link that is not yet playing. Each
// standing on the way has a patience, how long a client moving on stays in it: a second for saying
// something beyond its greeting, two for logging in and for going on once logged in, twenty for a
// host waiting alone in its room for a guest. The link that has overstayed its standing's patience
// the most, in its share of it, gives way: a crowd that holds rooms of one long gives them up before
// a client half way through its login, and a crowd that logs in again and again churns among its own
// links before a host waiting for its guest. Only when none is left does a player in the lobby give
// way, the newest that has settled there, so that the player who has browsed the lobby for a while
// keeps its place. Players in a room that two have met in never give up their places; only when
// they hold every place is a newcomer turned away, the service being full.
class LinkPlaces {
public:
    enum class Standing { LoggingIn, Talking, LoggedIn, WaitingInRoom, InLobby, Playing };

    // A link takes about 10 kB: the service stays near 100 MB whatever is attempted.
    static constexpr size_t kMaxLinks = 8192;
    static constexpr size_t kMaxLoggingIn = kMaxLinks / 2;
    // How long a player is new to the lobby.
    static constexpr uint32_t kSettling = 2000;

    explicit LinkPlaces(const Cloud::Platform::TickClock& clock = Cloud::Platform::TickClock::system())
        : clock_(clock), lastTick_(clock.now())
    {}
    LinkPlaces(const LinkPlaces&) = delete;
    LinkPlaces& operator=(const LinkPlaces&) = delete;

    // Gives a new link that has not logged in a place, another link giving its place up when
    // needed; false when every place is held by a player in a room with a game.
    bool seat(ClientLink& link);
    // The link came to a new standing; nothing for a link without a place.
    void settle(ClientLink& link, Standing standing);
    // The link is gone, or gave its place up.
    void leave(const ClientLink& link);

    size_t links() const { return places_.size(); }
    size_t linksLoggingIn() const { return queue(Standing::LoggingIn).size() + queue(Standing::Talking).size(); }

private:
    // When a link came to its standing, and in which order: the links of one standing, oldest first.
    using Arrival = std::pair<uint64_t, uint64_t>;
    using Queue = std::map<Arrival, ClientLink*>;
    struct Place {
        Standing standing;
        Arrival arrival;
    };

    // Milliseconds since the places were made, read from the clock without its wrap.
    uint64_t elapsed();
    Queue& queue(Standing standing) { return queues_[static_cast<size_t>(standing)]; }
    const Queue& queue(Standing standing) const { return queues_[static_cast<size_t>(standing)]; }
    // Who gives way when every place is taken; none when every place is a playing player's.
    ClientLink* givingWay(uint64_t now) const;
    static uint32_t patience(Standing standing);
    // Who gives way among the lobby's players: the newest that has settled there.
    ClientLink* givingWayInLobby(uint64_t now) const;
    // Who gives way when the links not logged in hold their share: the oldest silent one.
    ClientLink* givingWayLoggingIn() const;
    void giveUp(ClientLink& link);

    const Cloud::Platform::TickClock& clock_;
    uint32_t lastTick_;
    uint64_t elapsed_ = 0;
    std::unordered_map<const ClientLink*, Place> places_;
    // One for each standing but Playing, whose links never give way.
    std::array<Queue, static_cast<size_t>(Standing::Playing)> queues_;
    uint64_t nextOrder_ = 0;
};

}  // namespace RoomServer
