#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "cloud/platform/TickClock.h"
#include "roomserver/ClientLink.h"

namespace RoomServer {

// What the service's links may hold, all together, of what their clients were sent and have not
// read: each link's own limit bounds one client, but a crowd of clients that never read would make
// the service hold that limit many times over. Beyond the bound, a link whose client is not reading
// gives way, its link ending, until the links hold no more than the bound: one that has held unread
// bytes for kNotReading without once catching up, where a client that reads takes what it is sent
// within a frame or two; of those, the one that holds the most the longest. Players in a room with a
// game give way only so, and so does anyone: a link that keeps up is left to take what it was sent,
// even beyond the bound, and one that was sent something a moment ago has had no time to read it.
class UnreadBound {
public:
    static constexpr size_t kBytes = 32u << 20;
    static constexpr uint32_t kNotReading = 100;

    explicit UnreadBound(const Cloud::Platform::TickClock& clock = Cloud::Platform::TickClock::system(),
                         size_t bytes = kBytes)
        : clock_(clock), bytes_(bytes)
    {}
    UnreadBound(const UnreadBound&) = delete;
    UnreadBound& operator=(const UnreadBound&) = delete;

    // The link holds that many bytes unread now; beyond the bound, links give way.
    void hold(ClientLink& link, size_t bytes);
    // The link ends or is gone: what it held counts no more.
    void forget(const ClientLink& link);
    size_t held() const { return held_; }

private:
    struct Holding {
        size_t bytes;
        // Since when it has held some without catching up.
        uint32_t since;
    };

    // Who gives way; none when every link that holds anything keeps up.
    ClientLink* givingWay(uint32_t now) const;

    const Cloud::Platform::TickClock& clock_;
    size_t bytes_;
    size_t held_ = 0;
    std::unordered_map<ClientLink*, Holding> holdings_;
};

}  // namespace RoomServer
