#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>

namespace RoomServer {

// The addresses a port lately gave up a half-open link of, which the client never answered: a
// crowd of addresses that keeps every half-open place taken by opening links it never answers is
// soon all in here, while an honest newcomer is not, so the port can seat the newcomer first.
// It remembers an address for a while from its first give-up, and at most so many addresses, the
// oldest forgotten first: bounded, whatever a crowd of addresses does.
class GivenUpSources {
public:
    static constexpr size_t kMaxRemembered = 65536;
    static constexpr uint32_t kMemory = 60000;

    void gaveUp(uint32_t source, uint32_t now);
    bool remembers(uint32_t source, uint32_t now) const;
    size_t size() const { return since_.size(); }

private:
    // Forgets the addresses remembered too long, or beyond the bound.
    void forget(uint32_t now);

    std::unordered_map<uint32_t, uint32_t> since_;
    // The addresses in the order they were first given up, oldest first.
    std::deque<uint32_t> order_;
};

}  // namespace RoomServer
