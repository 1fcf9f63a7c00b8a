#include <gtest/gtest.h>

#include "roomserver/GivenUpSources.h"

namespace RoomServer::Testing {

namespace {

// An address is remembered for a while from its first give-up, however often it is given up
// since, and however many addresses are given up the record stays bounded, the oldest going first.
TEST(GivenUpSources, RemembersAnAddressForAWhileAndAtMostTheBoundOfThem)
{
    GivenUpSources sources;
    constexpr uint32_t kStart = 100000;
    sources.gaveUp(1, kStart);
    sources.gaveUp(1, kStart + GivenUpSources::kMemory - 1);
    EXPECT_TRUE(sources.remembers(1, kStart + GivenUpSources::kMemory - 1));
    EXPECT_FALSE(sources.remembers(1, kStart + GivenUpSources::kMemory));
    EXPECT_FALSE(sources.remembers(2, kStart));

    for (uint32_t source = 2; source < 2 + GivenUpSources::kMaxRemembered; ++source) {
        sources.gaveUp(source, kStart + 1);
    }
    EXPECT_EQ(sources.size(), GivenUpSources::kMaxRemembered);
    EXPECT_FALSE(sources.remembers(1, kStart + 1));
    EXPECT_TRUE(sources.remembers(2, kStart + 1));
    EXPECT_TRUE(sources.remembers(1 + GivenUpSources::kMaxRemembered, kStart + 1));
}

}  // namespace

}  // namespace RoomServer::Testing
