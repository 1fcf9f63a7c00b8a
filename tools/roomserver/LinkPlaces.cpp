/*
 * Seats new links, moves them between queues as their standing changes, and picks who gives way. A
 * place outside Playing is held twice, in the map and in its standing's queue, under the same
 * arrival, and seating, settling and leaving must change both together. Queues sort by arrival, so
 * the front has waited longest.
 */
#include "roomserver/LinkPlaces.h"

namespace RoomServer {

uint64_t LinkPlaces::elapsed()
{
    const uint32_t now = clock_.now();
    // Unsigned subtraction survives the clock's wrap: from 0xFFFFFFF0 to 0x10 adds 32. A gap of a
    // whole wrap between calls would be lost.
    elapsed_ += now - lastTick_;
    lastTick_ = now;
    return elapsed_;
}

ClientLink* LinkPlaces::givingWayLoggingIn() const
{
    const Queue& silent = queue(Standing::LoggingIn);
    const Queue& talking = queue(Standing::Talking);
    return !silent.empty() ? silent.begin()->second : talking.empty() ? nullptr : talking.begin()->second;
}

uint32_t LinkPlaces::patience(Standing standing)
{
    switch (standing) {
    case Standing::LoggingIn: return 1000;
    case Standing::Talking:
    case Standing::LoggedIn: return 2000;
    case Standing::WaitingInRoom: return 20000;
    case Standing::InLobby: return kLobbyPatience;
    case Standing::Playing: break;
    }
    return 0;
}

ClientLink* LinkPlaces::givingWay(uint64_t now) const
{
    // Of those over their standing's patience, the one most over it, in its share of it.
    const Queue* most = nullptr;
    uint64_t mostWaited = 0;
    uint32_t mostPatience = 1;
    for (const Standing standing :
         {Standing::LoggingIn, Standing::Talking, Standing::LoggedIn, Standing::WaitingInRoom, Standing::InLobby}) {
        const Queue& waiting = queue(standing);
        if (waiting.empty()) {
            continue;
        }
        const uint64_t waited = now - waiting.begin()->first.first;
        // Compares waited/patience by cross-multiplying, without division. A silent link at 1500
        // of 1000 beats a lobby player at 150000 of 120000, as 150000 * 1000 is below 1500 *
        // 120000.
        if (waited > patience(standing) &&
            (most == nullptr || waited * mostPatience > mostWaited * patience(standing))) {
            most = &waiting;
            mostWaited = waited;
            mostPatience = patience(standing);
        }
    }
    return most != nullptr ? most->begin()->second : nullptr;
}

void LinkPlaces::giveUp(ClientLink& link, const ClientLink& newcomer)
{
    // Frees the place at once, so seat can fill it; a later leave for this link finds nothing and
    // returns.
    leave(link);
    // Its port lets go of it at its next sweep; its place is the newcomer's already.
    link.giveUp(LinkEnd::GaveWay, &newcomer);
}

void LinkPlaces::countAddress(const ClientLink& link, int change)
{
    if (link.peer().loopback()) {
        return;
    }
    size_t& held = byAddress_[link.peer().address];
    // A change of -1 becomes the largest size_t, and adding it wraps to one less: 3 becomes 2.
    held += static_cast<size_t>(change);
    if (held == 0) {
        byAddress_.erase(link.peer().address);
    }
}

bool LinkPlaces::seat(ClientLink& link)
{
    if (!link.peer().loopback()) {
        // Checked before anyone gives way, so a newcomer over its address's share displaces
        // nobody.
        if (const auto own = byAddress_.find(link.peer().address);
            own != byAddress_.end() && own->second >= kMaxPerAddress) {
            link.giveUp(LinkEnd::AddressFull);
            return false;
        }
    }
    const uint64_t now = elapsed();
    // The login share is tested first: at 4096 links not logged in, one of them makes room even
    // when all 8192 places are taken, and logged-in links are left alone.
    ClientLink* givesWay = linksLoggingIn() >= kMaxLoggingIn ? givingWayLoggingIn()
                           : places_.size() >= kMaxLinks     ? givingWay(now)
                                                             : nullptr;
    if (givesWay != nullptr) {
        giveUp(*givesWay, link);
    }
    if (places_.size() >= kMaxLinks) {
        link.giveUp(LinkEnd::ServiceFull);
        return false;
    }
    // The running number keeps keys unique when links arrive in the same millisecond.
    const Arrival arrival{now, nextOrder_++};
    places_.emplace(&link, Place{Standing::LoggingIn, arrival});
    queue(Standing::LoggingIn).emplace(arrival, &link);
    countAddress(link, 1);
    return true;
}

void LinkPlaces::settle(ClientLink& link, Standing standing)
{
    const auto found = places_.find(&link);
    // Settling again into the same standing must not restart its patience, except in the lobby.
    if (found == places_.end() || (found->second.standing == standing && standing != Standing::InLobby)) {
        return;
    }
    Place& place = found->second;
    // Playing has no queue, and indexing one would run past the array.
    if (place.standing != Standing::Playing) {
        queue(place.standing).erase(place.arrival);
    }
    place = Place{standing, {elapsed(), nextOrder_++}};
    if (standing != Standing::Playing) {
        queue(standing).emplace(place.arrival, &link);
    }
}

void LinkPlaces::leave(const ClientLink& link)
{
    const auto found = places_.find(&link);
    if (found == places_.end()) {
        return;
    }
    if (found->second.standing != Standing::Playing) {
        queue(found->second.standing).erase(found->second.arrival);
    }
    places_.erase(found);
    countAddress(link, -1);
}

}  // namespace RoomServer
