/*
 * Drives the client peer over real UDP sockets on the local machine. Two tests step both ends in
 * one loop: the peer is serviced, the datagrams waiting at the server's socket go to the endpoint,
 * and the endpoint is serviced; its handler echoes each request as an event that the listener
 * records. The last test leaves the socket unanswered and moves a manual clock instead. Sockets
 * and listeners are declared before the endpoints and peers that refer to them, so that they
 * outlive them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "cloud/wire/EndpointSocket.h"
#include "cloud/wire/EnetEndpoint.h"
#include "cloud/wire/EnetPeer.h"
#include "cloud/wire/Messaging.h"
#include "cloud/wire/PeerHarness.h"

namespace Cloud::Wire::Testing {

namespace {

// Drops a share of the datagrams and holds another share back behind the next one.
class Impairment {
public:
    Impairment(double loss, double reorder, uint32_t seed) : loss_(loss), reorder_(reorder), random_(seed) {}

    // Calls `pass` before returning: not at all for a datagram dropped or held, twice when a held
    // one follows the current one. With 0.2 for both shares and nothing held, 20% are dropped and
    // 16% held (0.8 * 0.2).
    template <class Pass>
    void carry(const uint8_t* bytes, size_t length, Pass pass)
    {
        std::uniform_real_distribution<double> chance(0, 1);
        if (chance(random_) < loss_) {
            return;
        }
        // One datagram is held at a time. A dropped one does not free it: it leaves behind the
        // next one that passes. The bytes are copied because they must outlast this call.
        if (held_.empty() && chance(random_) < reorder_) {
            held_.assign(bytes, bytes + length);
            return;
        }
        pass(bytes, length);
        release(pass);
    }

    template <class Pass>
    void release(Pass pass)
    {
        if (!held_.empty()) {
            Bytes held;
            // Emptied before the call, so that a `pass` leading back into this object finds
            // nothing held and cannot deliver the same bytes twice.
            held.swap(held_);
            pass(held.data(), held.size());
        }
    }

private:
    double loss_;
    double reorder_;
    std::mt19937 random_;
    Bytes held_;
};

TEST(UdpLoopback, ReliableMessagesArriveInOrderOnceThroughLossAndReordering)
{
    Internal::EndpointSocket socket;
    ASSERT_TRUE(socket.valid());
    const Platform::TickClock& clock = Platform::TickClock::system();
    // The fixed seeds repeat the same random numbers on each run, but the system clock still
    // decides which datagram meets which number.
    Impairment toClient(0.2, 0.2, 11);
    Impairment toServer(0.2, 0.2, 12);
    const auto sendToClient = [&socket](const uint8_t* bytes, size_t length) { socket.send(bytes, length); };
    Internal::EnetEndpoint endpoint(clock, [&](const uint8_t* bytes, size_t length) { toClient.carry(bytes, length, sendToClient); });
    endpoint.setResendInterval(5);
    endpoint.setMessageHandler([&endpoint](uint8_t channel, const uint8_t* bytes, size_t length) {
        const Bytes event = echoAsEvent(bytes, length);
        endpoint.sendReliable(channel, event.data(), event.size());
    });

    RecordingListener listener;
    PeerData peerData(&listener);
    // A link this lossy needs more attempts than the defaults give before the back-off starts.
    peerData.quickResendAttempts = 10;
    peerData.sentCountAllowance = 30;
    const Common::Logger logger;
    Internal::EnetPeer peer(peerData, logger, clock);
    const std::string address = "127.0.0.1:" + std::to_string(socket.port());
    ASSERT_TRUE(peer.connect(Common::JString(address.c_str()), u"app"));

    constexpr int kMessages = 500;
    int queued = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // A disconnect or the deadline also ends the loop, so a failed run reaches the checks below
    // instead of hanging.
    while (static_cast<int>(listener.events.size()) < kMessages && std::chrono::steady_clock::now() < deadline &&
           std::count(listener.statuses.begin(), listener.statuses.end(), Internal::StatusCode::Disconnect) == 0) {
        if (peer.isInitAcknowledged() && queued < kMessages && peer.countOutgoing() < 20) {
            // Every 25th request (0, 25, 50...) has 32 KiB, which takes many fragments; the others
            // vary from a few bytes to nearly 2000: number 1 has 8, number 285 has 1996, and
            // number 286 wraps round to 3.
            ASSERT_TRUE(peer.opCustom(numberedRequest(queued, queued % 25 == 0 ? 32 * 1024 : 1 + queued * 7 % 2000), true, 0, false));
            ++queued;
        }
        peer.service();
        size_t length = 0;
        while (uint8_t* bytes = socket.receive(length)) {
            // The cast is sound because the bytes are never const underneath: they lie in the
            // socket's writable buffer or in the vector swapped out by release().
            toServer.carry(bytes, length,
                           [&endpoint](const uint8_t* bytes, size_t size) { endpoint.receive(const_cast<uint8_t*>(bytes), size); });
        }
        endpoint.service();
    }

    std::vector<int> numbers;
    for (const EventData& event : listener.events) {
        numbers.push_back(numberOf(event));
    }
    // Comparing the whole list catches a lost, a repeated and a misplaced message alike.
    std::vector<int> expected(kMessages);
    for (int i = 0; i < kMessages; ++i) {
        expected[static_cast<size_t>(i)] = i;
    }
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(peer.getState(), Internal::PeerState::Connected);
    // Without a resend the run would have shown nothing about recovery from loss.
    EXPECT_GT(peer.getResentCount(), 0);
}

// The system reports an ICMP error about a connected datagram socket on its next receive or send,
// and anyone on the way can forge one ("port unreachable"). Here the server's port is closed for a
// moment, so that the system itself sends them: the connection, answered before, stays, and the
// message sent meanwhile arrives once the port is open again.
TEST(UdpLoopback, RefusalsAfterTheServerAnsweredEndNothing)
{
    auto socket = std::make_unique<Internal::EndpointSocket>();
    ASSERT_TRUE(socket->valid());
    const uint16_t port = socket->port();
    const Platform::TickClock& clock = Platform::TickClock::system();
    // Holds the pointer by reference, so it follows the socket through closing and reopening. The
    // endpoint is still serviced while the port is closed, and what it sends then is dropped here.
    Internal::EnetEndpoint endpoint(clock, [&socket](const uint8_t* bytes, size_t length) {
        if (socket) {
            socket->send(bytes, length);
        }
    });
    endpoint.setMessageHandler([&endpoint](uint8_t channel, const uint8_t* bytes, size_t length) {
        const Bytes event = echoAsEvent(bytes, length);
        endpoint.sendReliable(channel, event.data(), event.size());
    });
    RecordingListener listener;
    PeerData peerData(&listener);
    Common::Logger logger(Common::DebugLevel::Info);
    logger.setListener(&listener);
    Internal::EnetPeer peer(peerData, logger, clock);
    const std::string address = "127.0.0.1:" + std::to_string(port);
    ASSERT_TRUE(peer.connect(Common::JString(address.c_str()), u"app"));
    // Asks `done` once more after the loop, so a condition met in the last pass before the limit
    // still counts.
    const auto runUntil = [&](auto done, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            peer.service();
            size_t length = 0;
            while (uint8_t* bytes = socket ? socket->receive(length) : nullptr) {
                endpoint.receive(bytes, length);
            }
            endpoint.service();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    // The port may close only after this: the test is about refusals that follow an answer.
    ASSERT_TRUE(runUntil([&] { return peer.isInitAcknowledged(); }, std::chrono::seconds(5)));

    socket.reset();
    ASSERT_TRUE(peer.opCustom(numberedRequest(1, 100), true, 0, false));
    // The condition is never met, so this runs for the full 300 ms, giving the refusals time to
    // come back and be logged.
    runUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(listener.logged("error is ignored")) << "the closed port refused nothing";
    // The same port, because the peer keeps sending to the address it connected to. The endpoint
    // was not rebuilt, so it still knows the connection.
    socket = std::make_unique<Internal::EndpointSocket>(port);
    ASSERT_TRUE(socket->valid());
    EXPECT_TRUE(runUntil([&] { return !listener.events.empty(); }, std::chrono::seconds(5)));
    EXPECT_EQ(peer.getState(), Internal::PeerState::Connected);
    // A single Connect and nothing else: the peer neither reported an error nor dropped the link
    // and connected again.
    EXPECT_EQ(listener.statuses, std::vector<int>{Internal::StatusCode::Connect});
}

// Collects region ping results.
class PingRecorder : public RecordingListener {
public:
    void onPingResponse(const Common::JString& address, unsigned milliseconds) override
    {
        pings.emplace_back(Common::UTF8String(address).cstr(), milliseconds);
    }
    std::vector<std::pair<std::string, unsigned>> pings;
};

TEST(UdpLoopback, RegionPingsOfASilentServerEachTakeTheTimeOut)
{
    // Bound but never answered: an open port draws no refusal, so a ping can end only by its
    // time-out.
    Internal::EndpointSocket silent;
    ASSERT_TRUE(silent.valid());
    const std::string address = "127.0.0.1:" + std::to_string(silent.port());
    Platform::ManualTickClock clock(1000);
    PingRecorder listener;
    PeerData peerData(&listener);
    const Common::Logger logger;
    Internal::EnetPeer peer(peerData, logger, clock);
    EXPECT_FALSE(peer.pingServer(Common::JString(address.c_str()), 3));

    ASSERT_TRUE(peer.connect(Common::JString(address.c_str()), u"app"));
    ASSERT_TRUE(peer.pingServer(Common::JString(address.c_str()), 3));
    // Each pass moves the peer's clock by one tick and sleeps briefly in real time, which leaves
    // room for work outside this thread. The pass limit keeps a ping that never ends from hanging
    // the test.
    for (int i = 0; i < 100000 && listener.pings.size() < 3; ++i) {
        clock.advance(1);
        peer.service();
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    ASSERT_EQ(listener.pings.size(), 3u);
    for (const auto& [pinged, milliseconds] : listener.pings) {
        EXPECT_EQ(pinged, address);
        EXPECT_GE(milliseconds, 800u);
    }
    size_t length = 0;
    int requests = 0;
    // The connection attempt went to the same socket, so its datagrams are queued here too and are
    // told apart by size and first byte. The size is compared first, so the byte is read only from
    // a datagram long enough to have it.
    while (const uint8_t* bytes = silent.receive(length)) {
        requests += length == Internal::Datagram::kPingRequestSize && bytes[0] == 0x7D ? 1 : 0;
    }
    EXPECT_EQ(requests, 3);
}

}  // namespace

}  // namespace Cloud::Wire::Testing
