/*
 * Feeds fixed numbers into the two traffic counters and compares their getters and text output.
 * The first test adds up command and packet bytes; the second follows the longest gaps and
 * callback times through a reset, where the order of the calls matters because a gap is measured
 * from the call before.
 */
#include <gtest/gtest.h>

#include "cloud/common/UTF8String.h"
#include "cloud/wire/TrafficStatsCounter.h"
#include "cloud/wire/TrafficStatsGameLevelCounter.h"

namespace Cloud::Wire::Internal {
namespace {

std::string text(const Common::JString& value)
{
    // The result is a copy, made before the temporary UTF8String that owns the characters is
    // destroyed.
    return Common::UTF8String(value).cstr();
}

TEST(TrafficStats, PacketBytesAddEachTransportsHeaderPerPacket)
{
    using Kind = TrafficStatsCounter::CommandKind;
    const struct {
        const char* transport;
        int headerSize;
        // The commands add up to 40 + 20 + 28 + 12 = 100 bytes. Three packets with a 12-byte
        // header make that 136, and without a header it stays 100.
        int packetBytes;
    } cases[] = {{"reliable UDP", 12, 136}, {"TCP", 0, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.transport);
        TrafficStatsCounter stats(c.headerSize);
        stats.countCommand(Kind::Reliable, 40);
        stats.countCommand(Kind::Unreliable, 20);
        stats.countCommand(Kind::Fragment, 28);
        stats.countCommand(Kind::Control, 12);
        // Three packets carry four commands. A header counted per command would give 148 instead
        // of 136.
        for (int commands : {1, 1, 2}) {
            stats.countPacket(commands);
        }
        EXPECT_EQ(stats.getTotalCommandBytes(), 100);
        EXPECT_EQ(stats.getTotalPacketBytes(), c.packetBytes);
        // Read through the base type, which has to show the totals the counter has collected.
        const TrafficStats& read = stats;
        EXPECT_EQ(text(read.toString()), "TotalPacketBytes: " + std::to_string(c.packetBytes) +
                                             " TotalCommandBytes: 100 TotalPacketCount: 3 TotalCommandsInPackets: 4");
    }
}

TEST(TrafficStats, GameLevelKeepsTheLongestGapsAndCallbacksUntilTheirReset)
{
    TrafficStatsGameLevelCounter stats;
    EXPECT_EQ(text(stats.toStringVitalStats()),
              "Longest delta between Send: 0ms Dispatch: 0ms. Longest callback OnEv: 0=0ms OnResp: 0=0ms. Calls of Send: 0 Dispatch: 0.");
    // The first call only stamps its time; gaps are measured from the second on.
    stats.countSendCall(1000);
    EXPECT_EQ(stats.getLongestDeltaBetweenSending(), 0);
    stats.countSendCall(1050);
    // A gap of 10 after one of 50, so the longest stays at 50.
    stats.countSendCall(1060);
    stats.countDispatchCall(2000);
    stats.countDispatchCall(2030);
    stats.countResult(50, 230, 7);
    // The shorter callback adds its bytes (50 + 20 = 70) and its count, but leaves the longest at
    // 7 ms together with its code, 230.
    stats.countResult(20, 226, 3);
    stats.countEvent(30, 255, 2);
    stats.countOperation(64);
    EXPECT_EQ(text(stats.toStringVitalStats()),
              "Longest delta between Send: 50ms Dispatch: 30ms. Longest callback OnEv: 255=2ms OnResp: 230=7ms. Calls of Send: 3 Dispatch: 2.");
    EXPECT_EQ(text(stats.toString()), "OperationByteCount: 64 ResultByteCount: 70 EventByteCount: 30");
    EXPECT_EQ(stats.getLongestOpResponseCallbackOpCode(), 230);
    EXPECT_EQ(stats.getResultCount(), 2);

    // Clears the longest values, their codes and the time stamps, while the running counts go on:
    // the result count stays at 2, and the next send call is number 4.
    stats.resetMaximumCounters();
    EXPECT_EQ(stats.getTimeOfLastSendCall(), 0U);
    EXPECT_EQ(stats.getLongestOpResponseCallback(), 0);
    EXPECT_EQ(stats.getLongestEventCallbackCode(), 0);
    EXPECT_EQ(stats.getResultCount(), 2);
    // After the reset the first call again only stamps its time, however long ago the last was.
    stats.countSendCall(9000);
    EXPECT_EQ(stats.getLongestDeltaBetweenSending(), 0);
    EXPECT_EQ(stats.getTimeOfLastSendCall(), 9000U);
    EXPECT_EQ(stats.getSendOutgoingCommandsCalls(), 4);
}

}  // namespace
}  // namespace Cloud::Wire::Internal
