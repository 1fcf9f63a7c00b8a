#include "roomserver/LobbyList.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <vector>

#include "roomserver/Protocol.h"

namespace RoomServer {

namespace {

// What an event of the list takes beside its entries: the message's and the table's headers.
constexpr size_t kEventOverhead = 64;

}  // namespace

void LobbyList::update(const std::u16string& key, Bytes entry, bool removed)
{
    const auto found = entries_.find(key);
    if (found == entries_.end() && removed) {
        return;  // never listed, or every member was told it is gone
    }
    if (found != entries_.end()) {
        byStamp_.erase(found->second.stamp);
        removed_.erase(found->second.stamp);
    }
    const uint64_t stamp = ++lastStamp_;
    entries_.insert_or_assign(key, Entry{stamp, std::move(entry), removed});
    byStamp_.emplace(stamp, key);
    if (removed) {
        removed_.emplace(stamp, key);
    }
    untold_ = true;
}

Bytes LobbyList::join(ClientLink& link)
{
    Member& member = members_[&link];
    restart(member);
    member.listed = true;
    untold_ = true;
    return nextEvent(member, Protocol::Event::RoomList);
}

Bytes LobbyList::nextEvent(Member& member, uint8_t code) const
{
    std::vector<Bytes> chosen;
    size_t bytes = kEventOverhead;
    auto it = byStamp_.upper_bound(member.told);
    for (; it != byStamp_.end(); ++it) {
        const Entry& entry = entries_.at(it->second);
        // A room gone before the member was sent the whole list is one it never had.
        if (!(entry.removed && it->first <= member.joined)) {
            if (bytes + entry.bytes.size() > kMaxEventBytes ||
                chosen.size() == static_cast<size_t>(std::numeric_limits<int16_t>::max())) {
                break;
            }
            bytes += entry.bytes.size();
            chosen.push_back(entry.bytes);
        }
        member.told = it->first;
    }
    // The stamps after the last entry may be of removals every member had been told of.
    if (it == byStamp_.end()) {
        member.told = lastStamp_;
    }
    if (chosen.empty() && code != Protocol::Event::RoomList) {
        return {};
    }
    return RequestCodec::encodeTableEvent(code, Protocol::Key::RoomList, chosen);
}

void LobbyList::send()
{
    forgetRemovals();
    untold_ = false;
    // Members that were told as much get the same event, made once a round; a few kept at most.
    constexpr size_t kKeptEvents = 16;
    std::map<std::tuple<uint64_t, uint64_t, bool>, std::pair<Bytes, uint64_t>> made;
    for (auto& [link, member] : members_) {
        if (std::max(member.told, member.joined) < forgotten_) {
            restart(member);
        }
        while (untold(member) && link->caughtUp()) {
            const uint8_t code = member.listed ? Protocol::Event::RoomListUpdate : Protocol::Event::RoomList;
            const auto key =
                std::make_tuple(member.told, member.told >= member.joined ? 0 : member.joined, member.listed);
            const auto found = made.find(key);
            Bytes event;
            if (found != made.end()) {
                event = found->second.first;
                member.told = found->second.second;
            } else {
                event = nextEvent(member, code);
                if (made.size() < kKeptEvents) {
                    made.emplace(key, std::make_pair(event, member.told));
                }
            }
            member.listed = true;
            if (!event.empty()) {
                link->send(event);
            }
        }
        untold_ = untold_ || untold(member);
    }
}

void LobbyList::forgetRemovals()
{
    uint64_t everyone = lastStamp_;
    for (const auto& [link, member] : members_) {
        everyone = std::min(everyone, std::max(member.told, member.joined));
    }
    while (!removed_.empty() && (removed_.begin()->first <= everyone || removed_.size() > kMaxRemoved)) {
        const auto [stamp, key] = *removed_.begin();
        if (stamp > everyone) {
            forgotten_ = stamp;
        }
        byStamp_.erase(stamp);
        entries_.erase(key);
        removed_.erase(removed_.begin());
    }
}

}  // namespace RoomServer
