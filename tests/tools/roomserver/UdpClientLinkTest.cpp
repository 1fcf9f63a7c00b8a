#include "roomserver/UdpClientLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cloud/platform/TickClock.h"
#include "cloud/wire/Datagram.h"
#include "cloud/wire/DatagramEncryptor.h"
#include "cloud/wire/EnetCommand.h"
#include "cloud/wire/PeerHarness.h"

namespace RoomServer::Testing {

namespace {

using Bytes = std::vector<uint8_t>;
using Cloud::Wire::Internal::Datagram;
using Cloud::Wire::Internal::DatagramEncryptor;
using Cloud::Wire::Internal::EnetCommand;
using Cloud::Wire::Internal::CommandType::Disconnect;
using Cloud::Wire::Internal::CommandType::SendReliable;

constexpr uint32_t kChallenge = 0x5EC12E7;
const Bytes kSecret(32, 0x31);
const Bytes kHmacSecret(32, 0x32);

// A client's datagram as it would write it: its commands behind the plain header.
Bytes datagramOf(std::initializer_list<EnetCommand> commands)
{
    Bytes datagram(Datagram::kHeaderSize);
    for (const EnetCommand& command : commands) {
        const size_t at = datagram.size();
        datagram.resize(at + command.serializedSize());
        command.serialize(datagram.data() + at);
    }
    Cloud::Wire::Internal::DatagramHeader header;
    header.peerID = 1;
    header.commandCount = static_cast<uint8_t>(commands.size());
    header.challenge = kChallenge;
    Datagram::finish(datagram.data(), datagram.size(), header);
    return datagram;
}

Bytes datagramOf(const EnetCommand& command)
{
    return datagramOf({command});
}

EnetCommand messageCommand(int32_t sequence, const std::string& text)
{
    EnetCommand command = EnetCommand::make(SendReliable, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    command.reliableSequenceNumber = sequence;
    return command;
}

Bytes message(int32_t sequence, const std::string& text)
{
    return datagramOf(messageCommand(sequence, text));
}

// The service's end of one client's link, fed by hand on a hand-driven clock.
struct FedLink {
    FedLink()
    {
        link.setMessageHandler([this](ClientLink&, const uint8_t* bytes, size_t length) {
            delivered.emplace_back(bytes, bytes + length);
        });
        EnetCommand connect = EnetCommand::connect(20);
        connect.reliableSequenceNumber = 1;
        feed(datagramOf(connect));
        acknowledgeSent();
        feed(message(1, "init"));
    }

    // Acknowledges the reliable commands the service sent so far, as the client's peer does: the
    // answer to its connect first, without which the link stays half-open.
    void acknowledgeSent()
    {
        for (Bytes& datagram : sent) {
            std::vector<EnetCommand> commands;
            Datagram::readCommands(datagram.data() + Datagram::kHeaderSize, datagram.size() - Datagram::kHeaderSize,
                                   datagram[3], 0, commands);
            for (const EnetCommand& command : commands) {
                if (command.isReliable()) feed(datagramOf(EnetCommand::acknowledgement(command)));
            }
        }
    }

    void feed(Bytes datagram)
    {
        link.receive(datagram.data(), datagram.size());
        link.service();
    }
    // The datagram encrypted as the client's peer encrypts it once the service does.
    void feedSealed(const Bytes& plain)
    {
        Bytes datagram(DatagramEncryptor::sealedSize(plain.size()));
        std::copy(plain.begin(), plain.end(), datagram.begin());
        datagram.resize(client.seal(datagram.data(), plain.size()));
        feed(datagram);
    }

    Cloud::Platform::ManualTickClock clock{1000};
    std::vector<Bytes> sent;
    UdpClientLink link{clock,
                       [this](const uint8_t* bytes, size_t length) { sent.emplace_back(bytes, bytes + length); }};
    std::vector<std::string> delivered;
    DatagramEncryptor client =
        *DatagramEncryptor::create(kSecret.data(), kSecret.size(), kHmacSecret.data(), kHmacSecret.size());
};

// The peer id and the challenge travel in the clear: once the link has its keys, a plain datagram
// that carries them is anyone's. It must not speak for the client, take the numbers of the
// client's next messages, end the link or keep it alive.
TEST(UdpClientLink, WithItsKeysTakesOnlyEncryptedDatagramsThatAuthenticate)
{
    FedLink fed;
    ASSERT_TRUE(fed.link.connected());
    ASSERT_TRUE(fed.link.encryptDatagrams(kSecret, kHmacSecret));
    fed.link.markLoggedIn();
    fed.feedSealed(message(2, "mine"));
    ASSERT_EQ(fed.delivered, std::vector<std::string>{"mine"});
    ASSERT_FALSE(fed.sent.empty());
    EXPECT_EQ(fed.sent.back()[2], Datagram::kEncrypted);

    fed.clock.advance(9000);
    const Bytes forged = message(3, "forged");
    fed.feed(forged);
    fed.feed(datagramOf(EnetCommand::make(Disconnect)));
    Bytes badMac(DatagramEncryptor::sealedSize(forged.size()));
    std::copy(forged.begin(), forged.end(), badMac.begin());
    badMac.resize(fed.client.seal(badMac.data(), forged.size()));
    badMac[10] ^= 1;
    fed.feed(badMac);
    EXPECT_EQ(fed.delivered, std::vector<std::string>{"mine"});
    EXPECT_FALSE(fed.link.closed());
    EXPECT_GE(fed.link.silence(), 9000u);

    fed.feedSealed(message(3, "mine again"));
    EXPECT_EQ(fed.delivered, (std::vector<std::string>{"mine", "mine again"}));
    EXPECT_EQ(fed.link.silence(), 0u);
    const auto& counts = fed.link.encryptedCounts();
    EXPECT_EQ(counts.received, 2u);
    EXPECT_EQ(counts.dropped, 3u);
    EXPECT_GT(counts.sent, 0u);
}

// A login travels in the clear, and whoever read it off the wire can send it again with requests
// of its own behind it in the same datagram. Once the login gave the link its keys, nothing more is
// taken from the client until it has sent something sealed with them.
TEST(UdpClientLink, AfterALoginGaveItKeysDeliversNothingUntilTheClientShowsThem)
{
    FedLink fed;
    fed.link.setMessageHandler([&fed](ClientLink& link, const uint8_t* bytes, size_t length) {
        fed.delivered.emplace_back(bytes, bytes + length);
        if (fed.delivered.back() == "login") {
            link.encryptDatagrams(kSecret, kHmacSecret);
        }
    });
    fed.feed(datagramOf({messageCommand(2, "login"), messageCommand(3, "join")}));
    EXPECT_EQ(fed.delivered, std::vector<std::string>{"login"});
    EXPECT_FALSE(fed.link.provedKeys());

    fed.feedSealed(message(4, "sealed"));
    EXPECT_TRUE(fed.link.provedKeys());
    EXPECT_EQ(fed.delivered, (std::vector<std::string>{"login", "sealed"}));
}

// Before its client logs in, a link takes no more than a login needs; once it has, it takes on.
TEST(UdpClientLink, BeforeItsClientLogsInALinkTakesNoMoreThanALoginNeeds)
{
    for (const bool loggedIn : {false, true}) {
        FedLink fed;
        if (loggedIn) fed.link.markLoggedIn();
        const std::string message(1000, 'm');
        for (int32_t sequence = 2; sequence < 2 + static_cast<int32_t>(ClientLink::kBytesBeforeLogin / 1000);
             ++sequence) {
            fed.feed(datagramOf(messageCommand(sequence, message)));
        }
        EXPECT_EQ(fed.link.closed(), !loggedIn);
    }
}

TEST(UdpClientLink, ForgedDatagramsDoNotKeepASilentLinkOpen)
{
    FedLink fed;
    ASSERT_TRUE(fed.link.encryptDatagrams(kSecret, kHmacSecret));
    fed.link.markLoggedIn();
    for (int second = 0; second < 12; ++second) {
        fed.clock.advance(1000);
        fed.feed(message(2, "forged"));
    }
    EXPECT_TRUE(fed.link.closed());
    EXPECT_TRUE(fed.delivered.empty());
}

namespace CommandType = Cloud::Wire::Internal::CommandType;
using Cloud::Wire::Internal::DatagramHeader;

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
            Datagram::readCommands(datagram.data() + Datagram::kHeaderSize, datagram.size() - Datagram::kHeaderSize,
                                   datagram[3], 0, commands);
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
    joined.link.markLoggedIn();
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

// However often its client keeps it alive, a link on which the client has not logged in ends at
// its login deadline; once the client has, its keep-alives keep the link.
TEST(UdpClientLink, KeepAlivesKeepOnlyALinkWhoseClientLoggedIn)
{
    for (const bool loggedIn : {false, true}) {
        Joined joined;
        ASSERT_TRUE(joined.peer.connect(u"127.0.0.1:5055", u"app"));
        for (int i = 0; i < 100 && !joined.peer.isInitAcknowledged(); ++i) joined.step();
        ASSERT_TRUE(joined.link.answered());
        if (loggedIn) joined.link.markLoggedIn();
        const uint32_t opened = joined.link.openedAt();
        while (joined.clock.now() - opened < 30000 && !joined.link.closed()) {
            joined.clock.advance(99);
            joined.keepAlive();
            joined.step();
        }
        if (loggedIn) {
            EXPECT_FALSE(joined.link.closed());
        } else {
            EXPECT_GT(joined.clock.now() - opened, ClientLink::kLoginLimit);
            EXPECT_LE(joined.clock.now() - opened, ClientLink::kLoginLimit + 100);
        }
    }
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

// Every end the service decides is told to the client with the reason its library reports: a place
// given up or refused as the server being full, a broken rule as the server's own decision, a
// deadline as a time-out. A client that left is told nothing.
TEST(UdpClientLink, TellsItsClientWhyTheServiceEndedIt)
{
    namespace Status = Cloud::Wire::Internal::StatusCode;
    struct Case {
        LinkEnd end;
        bool givenUp;  // else it ends on its own, and is told as its port lets go of it
        std::optional<int> status;
    };
    const Case cases[] = {
        {LinkEnd::GaveWay, true, Status::DisconnectByServerUserLimit},
        {LinkEnd::ServiceFull, true, Status::DisconnectByServerUserLimit},
        {LinkEnd::AddressFull, true, Status::DisconnectByServerUserLimit},
        {LinkEnd::Replaced, true, Status::DisconnectByServerLogic},
        {LinkEnd::Unread, true, Status::DisconnectByServerLogic},
        {LinkEnd::LoginDeadline, false, Status::DisconnectByServer},
        {LinkEnd::ClientGone, false, std::nullopt},
    };
    for (const Case& c : cases) {
        Joined joined;
        ASSERT_TRUE(joined.peer.connect(u"127.0.0.1:5055", u"app"));
        for (int i = 0; i < 100 && !joined.peer.isInitAcknowledged(); ++i) joined.step();
        ASSERT_TRUE(joined.peer.isInitAcknowledged());
        if (c.givenUp) {
            joined.link.giveUp(c.end);
        } else if (c.end == LinkEnd::LoginDeadline) {
            for (uint32_t waited = 0; waited <= ClientLink::kLoginLimit; waited += 100) {
                for (int i = 0; i < 100; ++i) joined.step();
            }
        } else {
            joined.peer.disconnect();
            for (int i = 0; i < 100 && !joined.link.closed(); ++i) joined.step();
        }
        EXPECT_EQ(joined.link.ended(), c.end) << describe(c.end);
        const size_t before = joined.listener.statuses.size();
        joined.link.farewell();
        for (int i = 0; i < 100; ++i) joined.step();
        const std::vector<int> told(joined.listener.statuses.begin() + static_cast<std::ptrdiff_t>(before),
                                    joined.listener.statuses.end());
        if (c.status) {
            EXPECT_NE(std::find(told.begin(), told.end(), *c.status), told.end()) << describe(c.end);
        }
        for (const int other :
             {Status::DisconnectByServer, Status::DisconnectByServerUserLimit, Status::DisconnectByServerLogic}) {
            if (other != c.status) {
                EXPECT_EQ(std::count(told.begin(), told.end(), other), 0) << describe(c.end);
            }
        }
    }
}

}  // namespace

}  // namespace RoomServer::Testing
