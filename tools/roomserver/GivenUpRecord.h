#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>

namespace RoomServer {

// Whom a port lately gave up a half-open link of, which the client never answered, or turned away
// for want of a half-open place: addresses, or addresses with their ports. A crowd that keeps every
// half-open place taken by opening links it never answers is soon all in here and stays in as long
// as it goes on, while an honest newcomer is not, so the port can seat the newcomer first. It
// remembers each for a while from its last give-up, and at most so many, the oldest forgotten
// first: bounded, whatever a crowd does.
class GivenUpRecord {
public:
    static constexpr size_t kMaxRemembered = 65536;
    static constexpr uint32_t kMemory = 60000;

    void gaveUp(uint64_t who, uint32_t now);
    bool remembers(uint64_t who, uint32_t now) const;
    size_t size() const { return since_.size(); }

private:
    // Forgets those remembered too long, or beyond the bound.
    void forget(uint32_t now);

    // When each was last written down.
    std::unordered_map<uint64_t, uint32_t> since_;
    // The writings in the order they were made, oldest first; one that was written down again
    // since leaves its older writings behind, passed over.
    struct Written {
        uint64_t who;
        uint32_t at;
    };
    std::deque<Written> order_;
};

}  // namespace RoomServer
