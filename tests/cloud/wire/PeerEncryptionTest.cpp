#include <gtest/gtest.h>

#include <optional>

#include "cloud/wire/EncryptingService.h"
#include "cloud/wire/Messaging.h"
#include "cloud/wire/PeerHarness.h"

namespace Cloud::Wire::Testing {

namespace {

using Internal::StatusCode::EncryptionEstablished;
using Internal::StatusCode::EncryptionFailedToEstablish;

// The service on the test endpoint.
struct EncryptingServer : EncryptingService {
    explicit EncryptingServer(PeerHarness& harness)
    {
        harness.endpoint.setMessageHandler([this, &harness](uint8_t, const uint8_t* bytes, size_t length) {
            if (const std::optional<Bytes> reply = answerTo(bytes, length)) {
                harness.endpoint.sendReliable(0, reply->data(), reply->size());
            }
        });
    }
};

void runFor(PeerHarness& harness, int milliseconds)
{
    for (int i = 0; i < milliseconds; ++i) {
        harness.step();
    }
}

TEST(PeerEncryption, KeyExchangeAgreesAndEncryptedOperationsRoundTrip)
{
    PeerHarness harness;
    EncryptingServer server(harness);
    ASSERT_TRUE(harness.connect());
    EXPECT_FALSE(harness.peer.opCustom(numberedRequest(1, 10), true, 0, true));

    ASSERT_TRUE(harness.peer.establishEncryption());
    EXPECT_GT(harness.peerData.getSecretLength(), 0u);
    EXPECT_GT(harness.peerData.publicKeyLength, 0u);
    runFor(harness, 50);
    ASSERT_EQ(harness.listener.statuses.back(), EncryptionEstablished);
    ASSERT_TRUE(harness.peerData.payloadEncryptionReady);
    EXPECT_TRUE(std::equal(server.key.begin(), server.key.end(), harness.peerData.getPayloadKey()));

    ASSERT_TRUE(harness.peer.opCustom(numberedRequest(5, 3000), true, 0, true));
    runFor(harness, 100);
    ASSERT_EQ(harness.listener.events.size(), 1u);
    EXPECT_EQ(numberOf(harness.listener.events[0]), 5);

    // A new connection needs a new exchange.
    harness.peer.disconnect();
    runFor(harness, 50);
    EXPECT_FALSE(harness.peerData.payloadEncryptionReady);
    EXPECT_EQ(harness.peerData.getPayloadKey(), nullptr);
    EXPECT_EQ(harness.peerData.getSecretLength(), 0u);
}

TEST(PeerEncryption, UnusableAnswersReportFailureAndLeaveEncryptionOff)
{
    const uint8_t one[] = {1};
    const struct {
        const char* name;
        std::optional<Common::Object> answer;
        int16_t returnCode;
        const char* logged;
    } cases[] = {
        {"an int for the key", Common::ValueObject<int>(5), 0, "unexpected size. Keysize is 1"},
        {"a refusal", std::nullopt, -1, "failed"},
        {"the public value 1", Common::ValueObject<const uint8_t*>(one, 1), 0, "out of range"},
    };
    for (const auto& c : cases) {
        PeerHarness harness;
        EncryptingServer server(harness);
        server.answer = c.answer;
        server.returnCode = c.returnCode;
        ASSERT_TRUE(harness.connect());
        ASSERT_TRUE(harness.peer.establishEncryption());
        runFor(harness, 50);
        EXPECT_EQ(harness.listener.statuses.back(), EncryptionFailedToEstablish) << c.name;
        EXPECT_TRUE(harness.listener.logged(c.logged)) << c.name;
        EXPECT_FALSE(harness.peerData.payloadEncryptionReady) << c.name;
        EXPECT_FALSE(harness.peer.opCustom(numberedRequest(1, 10), true, 0, true)) << c.name;
    }
}

TEST(PeerEncryption, UserKeysNeedThirtyTwoBytes)
{
    PeerHarness harness;
    EncryptingServer server(harness);
    ASSERT_TRUE(harness.connect());
    std::vector<uint8_t> secret(31, 4);
    EXPECT_FALSE(harness.peer.initUserDataEncryption(Common::JVector<uint8_t>(secret.data(), 31)));
    EXPECT_FALSE(harness.peerData.payloadEncryptionReady);

    secret.resize(40, 4);
    ASSERT_TRUE(harness.peer.initUserDataEncryption(Common::JVector<uint8_t>(secret.data(), 40)));
    std::copy(secret.begin(), secret.begin() + 32, server.key.begin());
    ASSERT_TRUE(harness.peer.opCustom(numberedRequest(2, 40), true, 0, true));
    runFor(harness, 50);
    ASSERT_EQ(harness.listener.events.size(), 1u);
    EXPECT_EQ(numberOf(harness.listener.events[0]), 2);
    EXPECT_EQ(harness.listener.statuses.back(), Internal::StatusCode::Connect);
}

}  // namespace
}  // namespace Cloud::Wire::Testing
