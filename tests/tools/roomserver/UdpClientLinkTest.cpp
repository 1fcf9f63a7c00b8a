#include "roomserver/UdpClientLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cloud/platform/TickClock.h"
#include "cloud/wire/Datagram.h"
#include "cloud/wire/DatagramEncryptor.h"
#include "cloud/wire/EnetCommand.h"

namespace RoomServer::Testing {

namespace {

using Bytes = std::vector<uint8_t>;
using Cloud::Wire::Internal::CommandType::Disconnect;
using Cloud::Wire::Internal::CommandType::SendReliable;
using Cloud::Wire::Internal::Datagram;
using Cloud::Wire::Internal::DatagramEncryptor;
using Cloud::Wire::Internal::EnetCommand;

constexpr uint32_t kChallenge = 0x5EC12E7;
const Bytes kSecret(32, 0x31);
const Bytes kHmacSecret(32, 0x32);

// A client's datagram as it would write it: one command behind the plain header.
Bytes datagramOf(const EnetCommand& command)
{
    Bytes datagram(Datagram::kHeaderSize + command.serializedSize());
    command.serialize(datagram.data() + Datagram::kHeaderSize);
    Cloud::Wire::Internal::DatagramHeader header;
    header.peerID = 1;
    header.commandCount = 1;
    header.challenge = kChallenge;
    Datagram::finish(datagram.data(), datagram.size(), header);
    return datagram;
}

Bytes message(int32_t sequence, const std::string& text)
{
    EnetCommand command = EnetCommand::make(SendReliable, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    command.reliableSequenceNumber = sequence;
    return datagramOf(command);
}

// The service's end of one client's link, fed by hand on a hand-driven clock.
struct FedLink {
    FedLink()
    {
        link.setMessageHandler([this](ClientLink&, const uint8_t* bytes, size_t length) { delivered.emplace_back(bytes, bytes + length); });
        EnetCommand connect = EnetCommand::connect(20);
        connect.reliableSequenceNumber = 1;
        feed(datagramOf(connect));
        feed(message(1, "init"));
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
    UdpClientLink link{clock, [this](const uint8_t* bytes, size_t length) { sent.emplace_back(bytes, bytes + length); }, nullptr};
    std::vector<std::string> delivered;
    DatagramEncryptor client = *DatagramEncryptor::create(kSecret.data(), kSecret.size(), kHmacSecret.data(), kHmacSecret.size());
};

// The peer id and the challenge travel in the clear: once the link has its keys, a plain datagram
// that carries them is anyone's. It must not speak for the client, take the numbers of the
// client's next messages, end the link or keep it alive.
TEST(UdpClientLink, WithItsKeysTakesOnlyEncryptedDatagramsThatAuthenticate)
{
    FedLink fed;
    ASSERT_TRUE(fed.link.connected());
    ASSERT_TRUE(fed.link.encryptDatagrams(kSecret, kHmacSecret));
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

TEST(UdpClientLink, ForgedDatagramsDoNotKeepASilentLinkOpen)
{
    FedLink fed;
    ASSERT_TRUE(fed.link.encryptDatagrams(kSecret, kHmacSecret));
    for (int second = 0; second < 12; ++second) {
        fed.clock.advance(1000);
        fed.feed(message(2, "forged"));
    }
    EXPECT_TRUE(fed.link.closed());
    EXPECT_TRUE(fed.delivered.empty());
}

}  // namespace

}  // namespace RoomServer::Testing
