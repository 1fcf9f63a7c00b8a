#include "roomserver/LinkPlaces.h"

namespace RoomServer {

LinkPlaces::Queue* LinkPlaces::queueOf(Standing standing)
{
    switch (standing) {
    case Standing::LoggingIn: return &loggingIn_;
    case Standing::LoggedIn: return &loggedIn_;
    case Standing::InRoom: break;
    }
    return nullptr;
}

LinkPlaces::Queue* LinkPlaces::longestWaiting()
{
    if (loggingIn_.empty() || loggedIn_.empty()) {
        return loggingIn_.empty() ? (loggedIn_.empty() ? nullptr : &loggedIn_) : &loggingIn_;
    }
    return loggingIn_.begin()->first < loggedIn_.begin()->first ? &loggingIn_ : &loggedIn_;
}

void LinkPlaces::giveUp(Queue& queue)
{
    ClientLink* link = queue.begin()->second;
    leave(*link);
    // Its port lets go of it at its next sweep; its place is the newcomer's already.
    link->giveUp();
}

bool LinkPlaces::seat(ClientLink& link)
{
    if (loggingIn_.size() >= kMaxLoggingIn) {
        giveUp(loggingIn_);
    } else if (places_.size() >= kMaxLinks) {
        if (Queue* queue = longestWaiting()) {
            giveUp(*queue);
        }
    }
    if (places_.size() >= kMaxLinks) {
        return false;
    }
    const uint64_t order = nextOrder_++;
    places_.emplace(&link, Place{Standing::LoggingIn, order});
    loggingIn_.emplace(order, &link);
    return true;
}

void LinkPlaces::settle(ClientLink& link, Standing standing)
{
    const auto found = places_.find(&link);
    if (found == places_.end() || found->second.standing == standing) {
        return;
    }
    Place& place = found->second;
    if (Queue* from = queueOf(place.standing)) {
        from->erase(place.order);
    }
    place = Place{standing, nextOrder_++};
    if (Queue* to = queueOf(standing)) {
        to->emplace(place.order, &link);
    }
}

void LinkPlaces::leave(const ClientLink& link)
{
    const auto found = places_.find(&link);
    if (found == places_.end()) {
        return;
    }
    if (Queue* queue = queueOf(found->second.standing)) {
        queue->erase(found->second.order);
    }
    places_.erase(found);
}

}  // namespace RoomServer
