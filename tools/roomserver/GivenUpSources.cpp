/*
 * Keeps the same addresses in a map and a queue, so age and bound are both enforced from the
 * queue's front.
 */
#include "roomserver/GivenUpSources.h"

namespace RoomServer {

void GivenUpSources::gaveUp(uint32_t source, uint32_t now)
{
    // Expired addresses go first, so one given up again counts as new.
    forget(now);
    if (since_.emplace(source, now).second) {
        order_.push_back(source);
        forget(now);
    }
}

bool GivenUpSources::remembers(uint32_t source, uint32_t now) const
{
    const auto found = since_.find(source);
    return found != since_.end() && now - found->second < kMemory;
}

void GivenUpSources::forget(uint32_t now)
{
    while (!order_.empty() && (order_.size() > kMaxRemembered || now - since_.at(order_.front()) >= kMemory)) {
        since_.erase(order_.front());
        order_.pop_front();
    }
}

}  // namespace RoomServer
