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
// that have said nothing beyond their greeting go before those whose login is under way, and the
// oldest gives way to a newcomer that has not logged in either, whatever its patience: refused
// instead, the newcomer would wait on a crowd that opens such links faster than its own.
//
// When every place is taken, a newcomer takes the place of a link that has overstayed its
// standing's patience, how long a client moving on stays in it: a second for saying something
// beyond its greeting, two for logging in and for going on once logged in, twenty for a host
// waiting alone in its room for a guest, and kLobbyPatience for a player in the lobby that has asked
// for nothing since it last did. Of those over their patience, the one most over it in its share
// of it gives way; a link within its patience never does, and when none is over it the newcomer is
// turned away, the service being full. Players in a room that two have met in never give way.
//
// One address beyond this machine's own holds at most kMaxPerAddress places, so that a crowd from
// one address cannot take them all (a machine with many addresses is as many crowds); links from
// this machine are not told apart by address, as every local player shares 127.0.0.1.
class LinkPlaces {
public:
    enum class Standing { LoggingIn, Talking, LoggedIn, WaitingInRoom, InLobby, Playing };

    // A link takes about 10 kB: the service stays near 100 MB whatever is attempted.
    static constexpr size_t kMaxLinks = 8192;
    static constexpr size_t kMaxLoggingIn = kMaxLinks / 2;
    // A player browsing the lobby for a room to join may take minutes; one that asked for nothing
    // for longer is only holding a place.
    static constexpr uint32_t kLobbyPatience = 120000;
    // Enough for the players behind one household's or one LAN's address.
    static constexpr size_t kMaxPerAddress = 64;

    explicit LinkPlaces(const Cloud::Platform::TickClock& clock = Cloud::Platform::TickClock::system())
        : clock_(clock), lastTick_(clock.now())
    {}
    LinkPlaces(const LinkPlaces&) = delete;
    LinkPlaces& operator=(const LinkPlaces&) = delete;

    // Gives a new link that has not logged in a place, another link giving its place up when
    // needed; false, the newcomer given up, when nobody is over its patience or its address holds
    // its share.
    bool seat(ClientLink& link);
    // The link came to a new standing, or asked for something in it; nothing for a link without a
    // place. A lobby player's patience counts from its last request.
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
    // Who gives way when every place is taken; none when nobody is over its patience.
    ClientLink* givingWay(uint64_t now) const;
    static uint32_t patience(Standing standing);
    // Who gives way when the links not logged in hold their share: the oldest silent one.
    ClientLink* givingWayLoggingIn() const;
    void giveUp(ClientLink& link, const ClientLink& newcomer);
    // The places an address outside this machine holds, counted only for such addresses.
    void countAddress(const ClientLink& link, int change);

    const Cloud::Platform::TickClock& clock_;
    uint32_t lastTick_;
    uint64_t elapsed_ = 0;
    std::unordered_map<const ClientLink*, Place> places_;
    std::unordered_map<uint32_t, size_t> byAddress_;
    // One for each standing but Playing, whose links never give way.
    std::array<Queue, static_cast<size_t>(Standing::Playing)> queues_;
    uint64_t nextOrder_ = 0;
};

}  // namespace RoomServer
