/*
 * Gives tests of LinkPlaces links that need no socket. Each sends nothing, is never busy or
 * silent, and remembers being given up. A test seats a batch, keeps the returned vector, which
 * owns the links, and later counts those given up.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "roomserver/LinkPlaces.h"

namespace RoomServer::Testing {

// A link that only notes that it was given up.
class StandInLink : public ClientLink {
public:
    Transport transport() const override { return Transport::Tcp; }
    void send(const uint8_t*, size_t) override {}
    void service() override {}
    bool busy() const override { return false; }
    uint32_t silence() const override { return 0; }

    bool givenUp = false;

protected:
    std::optional<LinkEnd> endedOnItsOwn() const override { return std::nullopt; }
    void onGivenUp(LinkEnd) override { givenUp = true; }
};

using StandIns = std::vector<std::unique_ptr<StandInLink>>;

// Seats `count` new links, each settled where it is to stand.
inline StandIns seated(LinkPlaces& places, size_t count, LinkPlaces::Standing standing)
{
    StandIns links;
    for (size_t i = 0; i < count; ++i) {
        // Held by pointer, a link keeps its address as the vector grows.
        links.push_back(std::make_unique<StandInLink>());
        // A refused seat fails the test without stopping the loop, so `count` links are returned
        // either way.
        EXPECT_TRUE(places.seat(*links.back()));
        places.settle(*links.back(), standing);
    }
    return links;
}

inline size_t givenUp(const StandIns& links)
{
    return static_cast<size_t>(
        std::count_if(links.begin(), links.end(), [](const auto& link) { return link->givenUp; }));
}

}  // namespace RoomServer::Testing
