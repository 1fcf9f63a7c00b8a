#include "roomserver/LinkPlaces.h"

#include <iterator>

namespace RoomServer {

uint64_t LinkPlaces::elapsed()
{
    const uint32_t now = clock_.now();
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
    case Standing::LoggedIn: return kSettling;
    case Standing::WaitingInRoom: return 20000;
    case Standing::InLobby:
    case Standing::Playing: break;
    }
    return 0;
}

ClientLink* LinkPlaces::givingWay(uint64_t now) const
{
    // The one that has overstayed its standing's patience the most, in its share of it.
    const Queue* most = nullptr;
    uint64_t mostWaited = 0;
    uint32_t mostPatience = 1;
    for (const Standing standing :
         {Standing::LoggingIn, Standing::Talking, Standing::LoggedIn, Standing::WaitingInRoom}) {
        const Queue& waiting = queue(standing);
        if (waiting.empty()) {
            continue;
        }
        const uint64_t waited = now - waiting.begin()->first.first;
        if (most == nullptr || waited * mostPatience > mostWaited * patience(standing)) {
            most = &waiting;
            mostWaited = waited;
            mostPatience = patience(standing);
        }
    }
    return most != nullptr ? most->begin()->second : givingWayInLobby(now);
}

ClientLink* LinkPlaces::givingWayInLobby(uint64_t now) const
{
    const Queue& lobby = queue(Standing::InLobby);
    if (lobby.empty()) {
        return nullptr;
    }
    const auto newcomers = now < kSettling ? lobby.begin() : lobby.lower_bound({now - kSettling + 1, 0});
    return newcomers != lobby.begin() ? std::prev(newcomers)->second : lobby.begin()->second;
}

void LinkPlaces::giveUp(ClientLink& link)
{
    leave(link);
    // Its port lets go of it at its next sweep; its place is the newcomer's already.
    link.giveUp();
}

bool LinkPlaces::seat(ClientLink& link)
{
    const uint64_t now = elapsed();
    ClientLink* givesWay = linksLoggingIn() >= kMaxLoggingIn ? givingWayLoggingIn()
                           : places_.size() >= kMaxLinks     ? givingWay(now)
                                                             : nullptr;
    if (givesWay != nullptr) {
        giveUp(*givesWay);
    }
    if (places_.size() >= kMaxLinks) {
        return false;
    }
    const Arrival arrival{now, nextOrder_++};
    places_.emplace(&link, Place{Standing::LoggingIn, arrival});
    queue(Standing::LoggingIn).emplace(arrival, &link);
    return true;
}

void LinkPlaces::settle(ClientLink& link, Standing standing)
{
    const auto found = places_.find(&link);
    if (found == places_.end() || found->second.standing == standing) {
        return;
    }
    Place& place = found->second;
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
}

}  // namespace RoomServer
