#include "roomserver/UnreadBound.h"

namespace RoomServer {

void UnreadBound::hold(ClientLink& link, size_t bytes)
{
    const uint32_t now = clock_.now();
    if (bytes == 0) {
        forget(link);
        return;
    }
    const auto holding = holdings_.try_emplace(&link, Holding{0, now}).first;
    held_ = held_ - holding->second.bytes + bytes;
    holding->second.bytes = bytes;
    while (held_ > bytes_) {
        ClientLink* givesWay = givingWay(now);
        if (givesWay == nullptr) {
            return;
        }
        forget(*givesWay);
        givesWay->giveUp(LinkEnd::Unread);
    }
}

void UnreadBound::forget(const ClientLink& link)
{
    const auto found = holdings_.find(const_cast<ClientLink*>(&link));
    if (found == holdings_.end()) {
        return;
    }
    held_ -= found->second.bytes;
    holdings_.erase(found);
}

ClientLink* UnreadBound::givingWay(uint32_t now) const
{
    ClientLink* most = nullptr;
    uint64_t mostWeight = 0;
    for (const auto& [link, holding] : holdings_) {
        const uint32_t held = now - holding.since;
        if (held < kNotReading) {
            continue;
        }
        const uint64_t weight = static_cast<uint64_t>(holding.bytes) * (uint64_t{held} + 1);
        if (most == nullptr || weight > mostWeight) {
            most = link;
            mostWeight = weight;
        }
    }
    return most;
}

}  // namespace RoomServer
