#include "cloud/wire/DatagramEncryptor.h"

#include <gtest/gtest.h>

#include "cloud/wire/Datagram.h"
#include "cloud/wire/Messaging.h"
#include "cloud/wire/PeerHarness.h"

namespace Cloud::Wire::Testing {

namespace {

using Internal::Datagram;
using Internal::DatagramEncryptor;
using OpenError = Internal::DatagramEncryptor::OpenError;

const Bytes kSecret(32, 0x11);
const Bytes kHmacSecret(32, 0x22);

DatagramEncryptor makeEncryptor()
{
    return *DatagramEncryptor::create(kSecret.data(), kSecret.size(), kHmacSecret.data(), kHmacSecret.size());
}

// A plain datagram: header for peer 7 with challenge 0x01020304, `commandBytes` bytes behind it.
Bytes plainDatagram(size_t commandBytes, uint8_t count = 1)
{
    Bytes datagram(Datagram::kHeaderSize + commandBytes);
    for (size_t i = Datagram::kHeaderSize; i < datagram.size(); ++i) {
        datagram[i] = static_cast<uint8_t>(i * 3);
    }
    Internal::DatagramHeader header;
    header.peerID = 7;
    header.commandCount = count;
    header.sentTime = 123456;
    header.challenge = 0x01020304;
    Datagram::finish(datagram.data(), datagram.size(), header);
    return datagram;
}

Bytes sealed(DatagramEncryptor& encryptor, const Bytes& plain)
{
    Bytes buffer(Datagram::kMaxSize + 64);
    std::copy(plain.begin(), plain.end(), buffer.begin());
    buffer.resize(encryptor.seal(buffer.data(), plain.size()));
    return buffer;
}

OpenError openInto(const DatagramEncryptor& encryptor, const Bytes& datagram, Bytes& plain)
{
    plain.assign(datagram.size(), 0);
    size_t length = 0;
    const OpenError error = encryptor.open(datagram.data(), datagram.size(), plain.data(), length);
    plain.resize(error == OpenError::None ? length : 0);
    return error;
}

TEST(DatagramEncryptor, SealsToTheServiceLayoutAndChainsItsIV)
{
    DatagramEncryptor encryptor = makeEncryptor();
    const Bytes plain = plainDatagram(12);
    const Bytes first = sealed(encryptor, plain);
    // A 17-byte body encrypts to 32: 7 + 16 + 32 + 32.
    ASSERT_EQ(first.size(), 87u);
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 7), (Bytes{0, 7, 0x01, 1, 2, 3, 4}));
    Bytes back;
    ASSERT_EQ(openInto(encryptor, first, back), OpenError::None);
    EXPECT_EQ(back, plain);

    // A body of whole blocks gains a block of padding; the IV is the last ciphertext block before.
    const Bytes second = sealed(encryptor, plainDatagram(27));
    EXPECT_EQ(second.size(), 7u + 16 + 48 + 32);
    EXPECT_EQ(Bytes(second.begin() + 7, second.begin() + 23), Bytes(first.end() - 48, first.end() - 32));
    ASSERT_EQ(openInto(encryptor, second, back), OpenError::None);
    EXPECT_EQ(back, plainDatagram(27));
    EXPECT_EQ(DatagramEncryptor::sealedSize(Datagram::kHeaderSize + 27), second.size());
}

TEST(DatagramEncryptor, AnyChangedByteFailsTheMacAndBrokenBodiesAreRefused)
{
    DatagramEncryptor encryptor = makeEncryptor();
    const Bytes datagram = sealed(encryptor, plainDatagram(40));
    Bytes back;
    for (size_t i = 0; i < datagram.size(); ++i) {
        Bytes changed = datagram;
        changed[i] ^= 0x40;
        EXPECT_EQ(openInto(encryptor, changed, back), OpenError::Mac) << i;
    }
    EXPECT_EQ(openInto(encryptor, Bytes(datagram.begin(), datagram.begin() + DatagramEncryptor::kMinimumSize - 1), back), OpenError::TooShort);

    // A right MAC over a block that decrypts to no valid padding: dropped, never read. The block is
    // made from a plaintext ending in 0, which no padding does, whatever the IV of the datagram.
    uint8_t iv[16];
    std::copy(datagram.begin() + 7, datagram.begin() + 23, iv);
    const Bytes plainBlock(16, 0x00);
    Bytes cipher(32);
    ASSERT_TRUE(Platform::Crypto::aesCbcEncrypt(kSecret.data(), kSecret.size(), iv, plainBlock.data(),
                                                plainBlock.size(), cipher.data()));
    Bytes forged(datagram.begin(), datagram.begin() + 23);
    forged.insert(forged.end(), cipher.begin(), cipher.begin() + 16);
    const auto mac = Platform::Crypto::hmacSha256(kHmacSecret.data(), kHmacSecret.size(), forged.data(), forged.size());
    forged.insert(forged.end(), mac.begin(), mac.end());
    EXPECT_EQ(openInto(encryptor, forged, back), OpenError::Padding);
}

TEST(DatagramEncryptor, RefusesSecretsThatMakeNoKey)
{
    const Bytes hmac(8, 1);
    for (size_t length : {0, 8, 20, 33}) {
        const Bytes secret(length, 3);
        EXPECT_FALSE(DatagramEncryptor::create(secret.data(), secret.size(), hmac.data(), hmac.size())) << length;
    }
    for (size_t length : {16, 24, 32}) {
        const Bytes secret(length, 3);
        EXPECT_TRUE(DatagramEncryptor::create(secret.data(), secret.size(), hmac.data(), hmac.size())) << length;
    }
    EXPECT_FALSE(DatagramEncryptor::create(kSecret.data(), kSecret.size(), nullptr, 0));
}

// Echoes the peer's messages as events; as the service does, it installs the keys when it answers
// the message that brought them, so that its answer is the first encrypted datagram.
struct KeyedEcho {
    explicit KeyedEcho(PeerHarness& harness)
    {
        harness.endpoint.setMessageHandler([this, &harness](uint8_t channel, const uint8_t* bytes, size_t length) {
            if (keysWithNextMessage) {
                keysWithNextMessage = false;
                harness.endpoint.setDatagramEncryptor(makeEncryptor());
            }
            lastEcho = echoAsEvent(bytes, length);
            harness.endpoint.sendReliable(channel, lastEcho.data(), lastEcho.size());
        });
    }

    bool keysWithNextMessage = false;
    Bytes lastEcho;
};

bool awaitEvents(PeerHarness& harness, size_t count)
{
    for (int i = 0; i < 500 && harness.listener.events.size() < count; ++i) {
        harness.step();
    }
    return harness.listener.events.size() == count;
}

TEST(DatagramEncryption, PeerSwitchesToEncryptedSendingOnceTheServiceDoes)
{
    PeerHarness harness;
    KeyedEcho service(harness);
    ASSERT_TRUE(harness.connect());
    ASSERT_FALSE(harness.peer.initUdpEncryption(Common::JVector<uint8_t>(kSecret.data(), 20),
                                                 Common::JVector<uint8_t>(kHmacSecret.data(), 32)));
    ASSERT_TRUE(harness.peer.initUdpEncryption(Common::JVector<uint8_t>(kSecret.data(), 32),
                                                Common::JVector<uint8_t>(kHmacSecret.data(), 32)));

    // Installed but not yet used by the service: the peer still sends plain datagrams.
    size_t from = harness.link.sentByClient.size();
    ASSERT_TRUE(harness.peer.opCustom(numberedRequest(1, 50), true, 0, false));
    for (int i = 0; i < 20; ++i) {
        harness.step();
    }
    ASSERT_EQ(harness.listener.events.size(), 1u);
    ASSERT_GT(harness.link.sentByClient.size(), from);
    EXPECT_EQ(harness.link.sentByClient[from][2], Datagram::kPlain);
    EXPECT_FALSE(harness.peer.isDatagramEncryptionOn());

    service.keysWithNextMessage = true;
    from = harness.link.sentByClient.size();
    // Large enough for fragments of the encrypted size, each in a datagram of at most 1200 bytes.
    ASSERT_TRUE(harness.peer.opCustom(numberedRequest(2, 6000), true, 0, false));
    for (int i = 0; i < 200 && harness.listener.events.size() < 2; ++i) {
        harness.step();
    }
    ASSERT_EQ(harness.listener.events.size(), 2u);
    EXPECT_EQ(numberOf(harness.listener.events[1]), 2);
    EXPECT_TRUE(harness.peer.isDatagramEncryptionOn());
    ASSERT_TRUE(harness.peer.opCustom(numberedRequest(3, 6000), true, 0, false));
    for (int i = 0; i < 200 && harness.listener.events.size() < 3; ++i) {
        harness.step();
    }
    ASSERT_EQ(harness.listener.events.size(), 3u);
    EXPECT_EQ(numberOf(harness.listener.events[2]), 3);
    EXPECT_EQ(harness.link.sentByClient.back()[2], Datagram::kEncrypted);
    for (const Bytes& datagram : harness.link.sentByClient) {
        EXPECT_LE(datagram.size(), Datagram::kMaxSize);
    }

    // A forged datagram is counted as dropped and read no further.
    const int dropped = harness.peer.getDatagramsDropped();
    Bytes forged = harness.link.sentByClient.back();
    forged[30] ^= 1;
    harness.peer.onReceiveData(forged.data(), static_cast<int>(forged.size()), 0);
    EXPECT_EQ(harness.peer.getDatagramsDropped(), dropped + 1);
    EXPECT_TRUE(harness.listener.logged("wrong HMAC"));
}

// The peer id and the challenge travel in the clear: once the service encrypts, a plain datagram
// that carries them is anyone's, and neither its messages nor its disconnect are the service's.
TEST(DatagramEncryption, PlainDatagramsOnAnEncryptedConnectionAreDroppedAndCounted)
{
    PeerHarness harness;
    KeyedEcho service(harness);
    ASSERT_TRUE(harness.connect());
    ASSERT_TRUE(harness.peer.initUdpEncryption(Common::JVector<uint8_t>(kSecret.data(), 32),
                                               Common::JVector<uint8_t>(kHmacSecret.data(), 32)));
    service.keysWithNextMessage = true;
    ASSERT_TRUE(harness.peer.opCustom(numberedRequest(1, 50), true, 0, false));
    ASSERT_TRUE(awaitEvents(harness, 1));
    ASSERT_TRUE(harness.peer.isDatagramEncryptionOn());

    const auto plainDatagram = [&harness](const Internal::EnetCommand& command, uint8_t flags = Datagram::kPlain) {
        Bytes datagram(Datagram::commandsOffset(flags) + command.serializedSize());
        command.serialize(datagram.data() + Datagram::commandsOffset(flags));
        Internal::DatagramHeader header;
        header.flags = flags;
        header.peerID = static_cast<uint16_t>(harness.peer.getPeerID());
        header.commandCount = 1;
        header.sentTime = harness.endpoint.serverTime();
        header.challenge = harness.peer.getChallenge();
        Datagram::finish(datagram.data(), datagram.size(), header);
        return datagram;
    };
    const int dropped = harness.peer.getDatagramsDropped();
    int forged = 0;
    // The next messages the service will send, whatever their numbers, and a disconnect.
    for (int32_t sequence = 1; sequence <= 10; ++sequence) {
        Internal::EnetCommand message = Internal::EnetCommand::make(Internal::CommandType::SendReliable,
                                                                    service.lastEcho.data(), service.lastEcho.size());
        message.commandChannelID = 0;
        message.reliableSequenceNumber = sequence;
        Bytes datagram = plainDatagram(message);
        harness.peer.onReceiveData(datagram.data(), static_cast<int>(datagram.size()), 0);
        ++forged;
    }
    Internal::EnetCommand disconnect = Internal::EnetCommand::make(Internal::CommandType::Disconnect);
    disconnect.reservedByte = 1;
    Bytes datagram = plainDatagram(disconnect);
    harness.peer.onReceiveData(datagram.data(), static_cast<int>(datagram.size()), 0);
    ++forged;
    datagram = plainDatagram(disconnect, Datagram::kChecksummed);
    harness.peer.onReceiveData(datagram.data(), static_cast<int>(datagram.size()), 0);
    ++forged;

    EXPECT_EQ(harness.peer.getDatagramsDropped(), dropped + forged);
    EXPECT_TRUE(harness.listener.logged("not encrypted"));
    EXPECT_EQ(harness.peer.getState(), Internal::PeerState::Connected);
    EXPECT_TRUE(harness.peer.getOutgoingAcknowledgements().empty());
    for (int i = 0; i < 50; ++i) {
        harness.step();
    }
    EXPECT_EQ(harness.listener.events.size(), 1u);

    // The service's own next message keeps its number and arrives.
    ASSERT_TRUE(harness.peer.opCustom(numberedRequest(2, 50), true, 0, false));
    ASSERT_TRUE(awaitEvents(harness, 2));
    EXPECT_EQ(numberOf(harness.listener.events[1]), 2);
}

// Keys that cannot be used still take the place of the earlier server's: what comes sealed with
// those is dropped as if none had been installed.
TEST(DatagramEncryption, UnusableSecretsRemoveTheEarlierKeys)
{
    for (const auto& [secret, hmacSecret] : {std::pair{Bytes(20, 0x11), kHmacSecret}, {kSecret, Bytes()}}) {
        PeerHarness harness;
        ASSERT_TRUE(harness.connect());
        ASSERT_TRUE(harness.peer.initUdpEncryption(Common::JVector<uint8_t>(kSecret.data(), 32),
                                                   Common::JVector<uint8_t>(kHmacSecret.data(), 32)));
        EXPECT_FALSE(harness.peer.initUdpEncryption(
            Common::JVector<uint8_t>(secret.data(), static_cast<unsigned>(secret.size())),
            Common::JVector<uint8_t>(hmacSecret.data(), static_cast<unsigned>(hmacSecret.size()))));
        EXPECT_FALSE(harness.peerData.datagramEncryptor.has_value());

        DatagramEncryptor earlier = makeEncryptor();
        Bytes datagram = sealed(earlier, plainDatagram(12));
        harness.peer.onReceiveData(datagram.data(), static_cast<int>(datagram.size()), 0);
        EXPECT_TRUE(harness.listener.logged("Udp encryption has not yet been initialized"));
    }
}

}  // namespace
}  // namespace Cloud::Wire::Testing
