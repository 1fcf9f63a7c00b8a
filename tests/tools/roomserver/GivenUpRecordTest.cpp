#include <gtest/gtest.h>

#include "roomserver/GivenUpRecord.h"

namespace RoomServer::Testing {

namespace {

// An address is remembered for a while from its last give-up, so that one given up again and again
// stays remembered, and however many are given up the record stays bounded, the oldest going first.
TEST(GivenUpRecord, RemembersForAWhileFromTheLastGiveUpAndAtMostTheBound)
{
    GivenUpRecord record;
    constexpr uint32_t kStart = 100000;
    constexpr uint32_t kMemory = GivenUpRecord::kMemory;
    record.gaveUp(1, kStart);
    EXPECT_TRUE(record.remembers(1, kStart + kMemory - 1));
    EXPECT_FALSE(record.remembers(1, kStart + kMemory));
    EXPECT_FALSE(record.remembers(2, kStart));
    // Given up every second for five memories' time: never forgotten meanwhile.
    for (uint32_t at = kStart + kMemory; at < kStart + 6 * kMemory; at += 1000) {
        record.gaveUp(2, at);
        EXPECT_TRUE(record.remembers(2, at + 999)) << at - kStart;
    }
    EXPECT_FALSE(record.remembers(2, kStart + 7 * kMemory));

    const uint32_t later = kStart + 8 * kMemory;
    record.gaveUp(1, later);
    for (uint64_t who = 2; who < 2 + GivenUpRecord::kMaxRemembered; ++who) {
        record.gaveUp(who, later + 1);
    }
    EXPECT_EQ(record.size(), GivenUpRecord::kMaxRemembered);
    EXPECT_FALSE(record.remembers(1, later + 1));
    EXPECT_TRUE(record.remembers(2, later + 1));
    EXPECT_TRUE(record.remembers(1 + GivenUpRecord::kMaxRemembered, later + 1));
}

}  // namespace

}  // namespace RoomServer::Testing
