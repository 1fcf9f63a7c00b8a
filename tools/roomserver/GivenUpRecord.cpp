#include "roomserver/GivenUpRecord.h"

namespace RoomServer {

void GivenUpRecord::gaveUp(uint64_t who, uint32_t now)
{
    forget(now);
    const auto [entry, added] = since_.try_emplace(who, now);
    // One given up again and again is written down again only now and then: it stays remembered,
    // and the order holds at most a few writings of it.
    if (!added && now - entry->second < kMemory / 2) {
        return;
    }
    entry->second = now;
    order_.push_back({who, now});
    forget(now);
}

bool GivenUpRecord::remembers(uint64_t who, uint32_t now) const
{
    const auto found = since_.find(who);
    return found != since_.end() && now - found->second < kMemory;
}

void GivenUpRecord::forget(uint32_t now)
{
    while (!order_.empty()) {
        const Written front = order_.front();
        const auto found = since_.find(front.who);
        const bool latest = found != since_.end() && found->second == front.at;
        if (latest && since_.size() <= kMaxRemembered && now - front.at < kMemory) {
            return;
        }
        if (latest) {
            since_.erase(found);
        }
        order_.pop_front();
    }
}

}  // namespace RoomServer
