/*
 * Tests the WirePeer facade against an echoing server end on a local UDP socket, checking the
 * states, log lines and traffic statistics it reports. LoopbackFacade owns both ends, and its
 * runUntil() drives them: nothing moves between them unless it runs, so a test calls connect() or
 * opCustom() first and then runs until the effect shows. The recorded states and the listener's
 * events pile up over the life of one facade, so later checks count from its start.
 */
#include "cloud/wire/WirePeer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "cloud/wire/EndpointSocket.h"
#include "cloud/wire/EnetEndpoint.h"
#include "cloud/wire/Messaging.h"
#include "cloud/wire/PeerHarness.h"

namespace Cloud::Wire::Testing {

namespace {

// Returns a copy, since the converted string is a temporary that ends with this statement.
std::string text(const Common::JString& value)
{
    return Common::UTF8String(value).cstr();
}

// A facade on a local UDP server end that echoes every operation as an event.
struct LoopbackFacade {
    // The handler and the endpoint's send function keep `this`, so a facade must stay where it was
    // built and not be copied or moved.
    explicit LoopbackFacade(uint8_t protocol = Internal::PeerBase::kProtocolUdp) : peer(listener, protocol)
    {
        endpoint.setMessageHandler([this](uint8_t channel, const uint8_t* bytes, size_t length) {
            const Bytes event = echoAsEvent(bytes, length);
            endpoint.sendReliable(channel, event.data(), event.size());
        });
    }

    bool connect() { return peer.connect(Common::JString(("127.0.0.1:" + std::to_string(socket.port())).c_str()), u"app"); }

    // Services both ends until `done` (or two seconds), noting every peer state seen.
    template <class Done>
    bool runUntil(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            peer.service();
            // Noted right after the peer's own step and only on a change, so a state that lasts
            // many passes appears once. A state entered and left within a single service() is not
            // seen.
            if (states.empty() || states.back() != peer.getPeerState()) {
                states.push_back(peer.getPeerState());
            }
            size_t length = 0;
            while (uint8_t* bytes = socket.receive(length)) {
                endpoint.receive(bytes, length);
            }
            endpoint.service();
        }
        return done();
    }

    // The order of these members matters: the endpoint sends through the socket, and the peer is
    // constructed with the listener, so each must come after what it uses.
    Internal::EndpointSocket socket;
    Internal::EnetEndpoint endpoint{Platform::TickClock::system(), [this](const uint8_t* bytes, size_t length) { socket.send(bytes, length); }};
    RecordingListener listener;
    WirePeer peer;
    std::vector<int> states;
};

TEST(WirePeer, ReportsTheInitStepAsItsOwnStateAndFallsBackToUdpOnce)
{
    // 7 is no known protocol, so the constructor itself logs the fallback, before any connection
    // is made.
    LoopbackFacade facade(7);
    EXPECT_EQ(facade.peer.getPeerState(), WirePeerState::Disconnected);
    const auto unknownProtocolLines = [&] {
        return std::count_if(facade.listener.lines.begin(), facade.listener.lines.end(),
                             [](const std::string& line) { return line.find("Unknown ConnectionProtocol: 7. Falling back to UDP.") != std::string::npos; });
    };
    EXPECT_EQ(unknownProtocolLines(), 1);

    ASSERT_TRUE(facade.connect());
    ASSERT_TRUE(facade.runUntil([&] { return facade.peer.getPeerState() == WirePeerState::Connected; }));
    // The address resolves on a thread of its own: the first services may still see no connection.
    std::erase(facade.states, WirePeerState::Disconnected);
    // The exact list also proves that no state was skipped, repeated or visited out of order.
    EXPECT_EQ(facade.states, (std::vector<int>{WirePeerState::Connecting, WirePeerState::InitializingApplication, WirePeerState::Connected}));

    facade.peer.disconnect();
    ASSERT_TRUE(facade.runUntil([&] { return facade.peer.getPeerState() == WirePeerState::Disconnected; }));
    ASSERT_TRUE(facade.connect());
    // Connecting again reuses the protocol already settled on, so the line logged at construction
    // stays the only one.
    EXPECT_EQ(unknownProtocolLines(), 1);
}

TEST(WirePeer, TrafficIsCountedOnlyOnceStatisticsAreOn)
{
    LoopbackFacade facade;
    Common::JString vital;
    // Statistics can be asked for before any connection, and then read as zeros.
    EXPECT_NE(text(facade.peer.vitalStatsToString(vital, false))
                  .find("Stats elapsed: 0sec. Longest delta between Send: 0ms Dispatch: 0ms. Longest callback OnEv: 0=0ms OnResp: "
                        "0=0ms. Calls of Send: 0 Dispatch: 0."),
              std::string::npos);

    ASSERT_TRUE(facade.connect());
    ASSERT_TRUE(facade.runUntil([&] { return facade.peer.getPeerState() == WirePeerState::Connected; }));
    ASSERT_TRUE(facade.peer.opCustom(numberedRequest(1, 100), true));
    ASSERT_TRUE(facade.runUntil([&] { return facade.listener.events.size() == 1; }));
    // A whole connection and an echoed request have gone by, yet nothing was counted.
    EXPECT_EQ(facade.peer.getTrafficStatsOutgoing().getTotalPacketCount(), 0);
    EXPECT_EQ(facade.peer.getTrafficStatsGameLevel().getSendOutgoingCommandsCalls(), 0);

    // Counting starts here, and the traffic before it is not added afterwards.
    facade.peer.resetTrafficStats();
    // 3000 bytes go in three fragments, each counted as an operation.
    ASSERT_TRUE(facade.peer.opCustom(numberedRequest(2, 3000), true));
    ASSERT_TRUE(facade.runUntil([&] { return facade.listener.events.size() == 2; }));
    const TrafficStats& out = facade.peer.getTrafficStatsOutgoing();
    EXPECT_EQ(facade.peer.getTrafficStatsGameLevel().getOperationCount(), 3);
    EXPECT_EQ(out.getFragmentCommandCount(), 3);
    EXPECT_GT(out.getTotalPacketCount(), 0);
    // Each packet adds 12 bytes to those of its commands: two packets would make the totals differ
    // by 24.
    EXPECT_EQ(out.getTotalPacketBytes(), out.getTotalCommandBytes() + 12 * out.getTotalPacketCount());
    const TrafficStats& in = facade.peer.getTrafficStatsIncoming();
    // The echoed event is as large as the request, so it comes back in three fragments too.
    EXPECT_EQ(in.getFragmentCommandCount(), 3);
    EXPECT_GT(in.getControlCommandCount(), 0);
    // The listener holds two events by now, but the first came before counting began. Unlike the
    // operations above, an event in three fragments counts once.
    EXPECT_EQ(facade.peer.getTrafficStatsGameLevel().getEventCount(), 1);
    EXPECT_GT(facade.peer.getTrafficStatsGameLevel().getSendOutgoingCommandsCalls(), 0);
    EXPECT_NE(text(facade.peer.vitalStatsToString(vital, true)).find(". Outgoing: TotalPacketBytes: "),
              std::string::npos);
}

}  // namespace
}  // namespace Cloud::Wire::Testing
