#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "cloud/wire/Datagram.h"
#include "cloud/wire/EnetCommand.h"
#include "cloud/wire/PeerHarness.h"
#include "roomserver/UdpClientLink.h"

namespace RoomServer::Testing {

namespace {

using Bytes = std::vector<uint8_t>;
namespace CommandType = Cloud::Wire::Internal::CommandType;
using Cloud::Wire::Internal::Datagram;
using Cloud::Wire::Internal::DatagramHeader;
using Cloud::Wire::Internal::EnetCommand;

// The client library's peer and a service's link joined by a fake link on a hand-driven clock.
struct Joined {
    Cloud::Platform::ManualTickClock clock{100000};
    Cloud::Wire::Testing::RecordingListener listener;
    Cloud::Wire::PeerData peerData{&listener};
    Cloud::Common::Logger logger;
    Cloud::Wire::Testing::FakeLink fake{clock};
    Cloud::Wire::Testing::LinkedPeer peer{peerData, logger, clock, fake};
    UdpClientLink link{clock, [this](const uint8_t* bytes, size_t length) { fake.serverSends(bytes, length); }};

    // One millisecond of both ends, or only of the link when the peer has gone deaf.
    void step(bool peerServiced = true)
    {
        clock.advance(1);
        if (peerServiced) peer.service();
        for (Bytes& datagram : fake.dueAtServer()) link.receive(datagram.data(), datagram.size());
        link.service();
    }

    // A keep-alive as the client would send it, acknowledging nothing.
    void keepAlive()
    {
        DatagramHeader header;
        Bytes first = fake.sentByClient.front();
        ASSERT_EQ(Datagram::readHeader(first.data(), first.size(), header), Datagram::ReadError::None);
        std::array<uint8_t, Datagram::kMaxSize> datagram{};
        const EnetCommand ping = EnetCommand::make(CommandType::Ping);
        ping.serialize(datagram.data() + Datagram::kHeaderSize);
        header.commandCount = 1;
        Datagram::finish(datagram.data(), Datagram::kHeaderSize + ping.serializedSize(), header);
        link.receive(datagram.data(), Datagram::kHeaderSize + ping.serializedSize());
    }

    // The reliable commands the link sent that the client has not taken yet.
    size_t reliableSent()
    {
        size_t count = 0;
        std::vector<EnetCommand> commands;
        for (Bytes& datagram : fake.dueAtClient()) {
            Datagram::readCommands(datagram.data() + Datagram::kHeaderSize, datagram.size() - Datagram::kHeaderSize, datagram[3], 0, commands);
            for (const EnetCommand& command : commands) count += command.isReliable() ? 1 : 0;
        }
        return count;
    }
};

// A client that keeps its link alive but acknowledges nothing is sent a window's worth, not all
// that waits for it, and is given up once its window has gone unacknowledged for long.
TEST(UdpClientLink, AClientThatDoesNotAcknowledgeIsSentAWindowAndThenGivenUp)
{
    Joined joined;
    ASSERT_TRUE(joined.peer.connect(u"127.0.0.1:5055", u"app"));
    for (int i = 0; i < 100 && !joined.peer.isInitAcknowledged(); ++i) joined.step();
    ASSERT_TRUE(joined.peer.isInitAcknowledged());
    EXPECT_TRUE(joined.link.answered());
    joined.reliableSent();

    const Bytes message(1000, 0x5A);
    for (int i = 0; i < 1000; ++i) joined.link.send(message.data(), message.size());
    joined.step(false);
    EXPECT_LE(joined.reliableSent(), UdpClientLink::kWindow);
    for (int ms = 0; ms < 9000; ms += 100) {
        joined.clock.advance(99);
        joined.keepAlive();
        joined.step(false);
        ASSERT_FALSE(joined.link.closed()) << ms;
    }
    EXPECT_LE(joined.reliableSent(), 20 * UdpClientLink::kWindow) << "resends wait longer each time";
    for (int ms = 0; ms < 2000; ms += 100) {
        joined.clock.advance(99);
        joined.keepAlive();
        joined.step(false);
    }
    EXPECT_TRUE(joined.link.closed());
}

// A link whose client never acknowledges the answer to its connect is half-open: it is given up
// soon, whatever else comes from that address.
TEST(UdpClientLink, AHalfOpenLinkIsGivenUpSoon)
{
    Joined joined;
    ASSERT_TRUE(joined.peer.connect(u"127.0.0.1:5055", u"app"));
    joined.step();
    ASSERT_TRUE(joined.link.connected());
    EXPECT_FALSE(joined.link.answered());
    for (uint32_t ms = 0; ms < UdpClientLink::kAnswerLimit; ms += 100) {
        EXPECT_FALSE(joined.link.closed()) << ms;
        joined.clock.advance(99);
        joined.keepAlive();
        joined.step(false);
    }
    EXPECT_TRUE(joined.link.closed());
}

}  // namespace

}  // namespace RoomServer::Testing
