/*
 * Runs the key exchange and encrypted operations between a real client peer and a small server on
 * the simulated link of PeerHarness. EncryptingServer hooks into the harness's endpoint, answers
 * the client's public value with its own, and sends encrypted operations back as encrypted events
 * under the key it derived. A test connects first, then calls establishEncryption or
 * initUserDataEncryption, and steps the harness so that answers can travel before it looks at
 * statuses, events and peerData. Failed exchanges and keys supplied by the user are covered too.
 */
#include <gtest/gtest.h>

#include <optional>

#include "cloud/common/DeSerializerImplementation.h"
#include "cloud/common/SerializerImplementation.h"
#include "cloud/common/ValueObject.h"
#include "cloud/wire/KeyExchange.h"
#include "cloud/wire/Messaging.h"
#include "cloud/wire/PayloadEncryptor.h"
#include "cloud/wire/PeerHarness.h"

namespace Cloud::Wire::Testing {

namespace {

using Common::Helpers::DeSerializerImplementation;
using Common::Helpers::SerializerImplementation;
using Internal::KeyExchange;
using Internal::MessageType::InternalOperation;
using Internal::MessageType::InternalOperationResponse;
using Internal::PayloadEncryptor;
using Internal::StatusCode::EncryptionEstablished;
using Internal::StatusCode::EncryptionFailedToEstablish;

// A response message: header, operation code, return code, no debug message, parameters.
std::vector<uint8_t> responseMessage(uint8_t type, uint8_t code, int16_t returnCode, const Parameters& parameters)
{
    SerializerImplementation out;
    out.pushByte(Internal::Messages::kMagic);
    out.pushByte(type);
    out.pushByte(code);
    out.pushShort(returnCode);
    // An empty object fills the place of the debug message; without it the reader would take the
    // parameter count for that message.
    out.push(Common::Object(), true);
    out.pushParameters(parameters);
    // Copies the bytes out, because the writer and its buffer end with this function.
    return {out.getData(), out.getData() + out.getSize()};
}

// Parameter 1 carries the public value in both directions: answerKeyExchange reads the client's
// from the same code.
Parameters publicKeyParameter(const Common::Object& value)
{
    Parameters parameters;
    parameters.put(1, value);
    return parameters;
}

// The room service's side of the exchange and of encrypted operations: it answers the client's
// public value with its own (or with `answer` when set), and echoes every encrypted operation
// back as an encrypted event.
struct EncryptingServer {
    explicit EncryptingServer(PeerHarness& harness) : harness(harness)
    {
        // The handler keeps the address of this object, so the server must not be copied or moved,
        // and the harness must not be stepped once the server is gone.
        harness.endpoint.setMessageHandler([this](uint8_t, const uint8_t* bytes, size_t length) { onMessage(bytes, length); });
    }

    void onMessage(const uint8_t* bytes, size_t length)
    {
        if (length < 2) {
            return;
        }
        // Compared with the type as a whole, without the encrypted bit: the exchange itself has to
        // travel in plain, as there is no key yet.
        if (bytes[1] == InternalOperation) {
            answerKeyExchange(bytes + 2, length - 2);
        } else if ((bytes[1] & Internal::Messages::kEncryptedBit) != 0) {
            // Built anew for each message because the key changes with an exchange or when a test
            // sets it.
            const PayloadEncryptor cipher(key.data());
            SerializerImplementation plain;
            // A fatal assertion returns from this function alone, which must therefore return
            // void; the test itself runs on and fails through its own checks.
            ASSERT_TRUE(cipher.decrypt(bytes + 2, length - 2, plain));
            SerializerImplementation event;
            event.pushByte(Internal::Messages::kMagic);
            // Operation and event bodies have the same form, so the decrypted body goes back
            // unchanged and the operation code is read as the event code. The header is written in
            // plain ahead of the encrypted part.
            event.pushByte(Internal::MessageType::Event | Internal::Messages::kEncryptedBit);
            ASSERT_TRUE(cipher.encrypt(plain.getData(), plain.getSize(), event));
            harness.endpoint.sendReliable(0, event.getData(), event.getSize());
        }
    }

    void answerKeyExchange(const uint8_t* body, size_t length)
    {
        DeSerializerImplementation reader(body, length);
        uint8_t code = 0;
        Parameters parameters;
        ASSERT_TRUE(reader.popByte(code) && reader.popParameters(parameters));
        // A missing parameter becomes an empty object, whose null data address the next assertion
        // catches before the key is derived.
        const Common::ValueObject<unsigned char*> clientPublic(parameters.getValue(1) != nullptr ? *parameters.getValue(1) : Common::Object());
        ASSERT_NE(clientPublic.getDataAddress(), nullptr);
        ASSERT_TRUE(side.deriveKey(clientPublic.getDataAddress(), static_cast<size_t>(clientPublic.getElementCount()), key));
        const Internal::Payload serverPublic = side.publicValue();
        // A set answer replaces what is sent, not the key derived above, so the server's side
        // stays intact while the client gets the bad value.
        const Common::Object value = answer ? *answer : Common::ValueObject<const uint8_t*>(serverPublic.data(), static_cast<int>(serverPublic.size()));
        // The request's operation code is sent back with the answer.
        const std::vector<uint8_t> message = responseMessage(InternalOperationResponse, code, returnCode, publicKeyParameter(value));
        harness.endpoint.sendReliable(0, message.data(), message.size());
    }

    PeerHarness& harness;
    KeyExchange side = *KeyExchange::create();
    // Filled by the exchange, or directly by a test that shares a user key.
    KeyExchange::Key key{};
    std::optional<Common::Object> answer;
    int16_t returnCode = 0;
};

void runFor(PeerHarness& harness, int milliseconds)
{
    // Steps of one millisecond let both ends be serviced at each tick, so that answers to answers
    // also fit into the time.
    for (int i = 0; i < milliseconds; ++i) {
        harness.step();
    }
}

TEST(PeerEncryption, KeyExchangeAgreesAndEncryptedOperationsRoundTrip)
{
    PeerHarness harness;
    EncryptingServer server(harness);
    ASSERT_TRUE(harness.connect());
    // The last argument asks for encryption. Before a key exists the operation is refused instead
    // of going out in plain.
    EXPECT_FALSE(harness.peer.opCustom(numberedRequest(1, 10), true, 0, true));

    ASSERT_TRUE(harness.peer.establishEncryption());
    // The secret and public key are there as soon as the request is made; the answer needs the
    // steps that follow.
    EXPECT_GT(harness.peerData.getSecretLength(), 0u);
    EXPECT_GT(harness.peerData.publicKeyLength, 0u);
    runFor(harness, 50);
    ASSERT_EQ(harness.listener.statuses.back(), EncryptionEstablished);
    ASSERT_TRUE(harness.peerData.payloadEncryptionReady);
    // Compared directly, since a matching status would not show that both ends derived the same
    // bytes.
    EXPECT_TRUE(std::equal(server.key.begin(), server.key.end(), harness.peerData.getPayloadKey()));

    ASSERT_TRUE(harness.peer.opCustom(numberedRequest(5, 3000), true, 0, true));
    runFor(harness, 100);
    ASSERT_EQ(harness.listener.events.size(), 1u);
    // numberOf recomputes the 3,000 bytes from the number and gives -1 for a difference, so a 5
    // means the whole message came through both encryptions.
    EXPECT_EQ(numberOf(harness.listener.events[0]), 5);

    // A new connection needs a new exchange.
    harness.peer.disconnect();
    runFor(harness, 50);
    EXPECT_FALSE(harness.peerData.payloadEncryptionReady);
    // The key and the secret go along with the flag, so nothing of the old connection is left to
    // encrypt with.
    EXPECT_EQ(harness.peerData.getPayloadKey(), nullptr);
    EXPECT_EQ(harness.peerData.getSecretLength(), 0u);
}

TEST(PeerEncryption, UnusableAnswersReportFailureAndLeaveEncryptionOff)
{
    const uint8_t one[] = {1};
    // Each case fails at another point: the int has a size of 1 instead of a key's, the refusal
    // sends a proper public value with return code -1, and the byte 1 has the right type but falls
    // to the range check.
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
        // A fresh harness for each case keeps the statuses and log lines of one from satisfying
        // the checks of the next.
        PeerHarness harness;
        EncryptingServer server(harness);
        // Has to be set before the steps that deliver the request, as the server reads it when it
        // answers.
        server.answer = c.answer;
        server.returnCode = c.returnCode;
        ASSERT_TRUE(harness.connect());
        ASSERT_TRUE(harness.peer.establishEncryption());
        runFor(harness, 50);
        EXPECT_EQ(harness.listener.statuses.back(), EncryptionFailedToEstablish) << c.name;
        EXPECT_TRUE(harness.listener.logged(c.logged)) << c.name;
        EXPECT_FALSE(harness.peerData.payloadEncryptionReady) << c.name;
        // A failed exchange must not lead to sending in plain what was meant to be encrypted.
        EXPECT_FALSE(harness.peer.opCustom(numberedRequest(1, 10), true, 0, true)) << c.name;
    }
}

TEST(PeerEncryption, UserKeysNeedThirtyTwoBytes)
{
    PeerHarness harness;
    EncryptingServer server(harness);
    ASSERT_TRUE(harness.connect());
    // One byte short of the 32 a key takes; it is refused and the encryption flag stays off.
    std::vector<uint8_t> secret(31, 4);
    EXPECT_FALSE(harness.peer.initUserDataEncryption(Common::JVector<uint8_t>(secret.data(), 31)));
    EXPECT_FALSE(harness.peerData.payloadEncryptionReady);

    secret.resize(40, 4);
    ASSERT_TRUE(harness.peer.initUserDataEncryption(Common::JVector<uint8_t>(secret.data(), 40)));
    // No exchange happens with a user key, so the server is given its 32 bytes by hand; the 8
    // bytes beyond them are no part of the key.
    std::copy(secret.begin(), secret.begin() + 32, server.key.begin());
    ASSERT_TRUE(harness.peer.opCustom(numberedRequest(2, 40), true, 0, true));
    runFor(harness, 50);
    ASSERT_EQ(harness.listener.events.size(), 1u);
    EXPECT_EQ(numberOf(harness.listener.events[0]), 2);
    // Connect is still the last status: a user key takes effect without the status an exchange
    // reports.
    EXPECT_EQ(harness.listener.statuses.back(), Internal::StatusCode::Connect);
}

}  // namespace
}  // namespace Cloud::Wire::Testing
