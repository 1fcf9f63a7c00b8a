#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace RoomServer {

// The links the service holds across its servers, in all and by the address they come from (the
// port aside): a server opens a link only while both stay within their bounds, so that neither a
// crowd of addresses nor one can grow the service without end, and one cannot take most of its
// places. Every client of one machine comes from one address, so one address's share is wide.
class LinkSources {
public:
    // A link takes about 10 kB: the service stays near 100 MB whatever is attempted.
    static constexpr size_t kMaxLinks = 8192;
    static constexpr size_t kMaxLinksPerSource = kMaxLinks / 4;

    // Whether a new link from the address fits.
    bool admits(uint32_t source) const { return links_ < kMaxLinks && linksOf(source) < kMaxLinksPerSource; }
    void opened(uint32_t source);
    void closed(uint32_t source);
    size_t links() const { return links_; }
    size_t linksOf(uint32_t source) const;

private:
    std::unordered_map<uint32_t, size_t> bySource_;
    size_t links_ = 0;
};

}  // namespace RoomServer
