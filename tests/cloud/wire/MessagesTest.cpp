/*
 * Checks the byte form of the messages exchanged with the service against hand-written hex, in
 * both directions. Requests go through Messages::serializeOperation or buildInitRequest into a
 * SerializerImplementation whose bytes are then examined; incoming bytes go through
 * Messages::deserializeOperation, whose result is judged first by its kind and then by the
 * response or event it holds. A cipher that merely flips bytes takes the place of real encryption,
 * so the encrypted paths need no key exchange. The remaining tests cover the printed form of the
 * records, time differences and the defaults and lifetime of PeerData.
 */
#include "cloud/wire/Messages.h"

#include <gtest/gtest.h>

#include "cloud/wire/HexBytes.h"
#include <string>
#include <vector>

#include "cloud/common/CloudTime.h"
#include "cloud/common/LogCapture.h"
#include "cloud/common/ValueObject.h"
#include "cloud/wire/OperationRequest.h"
#include "cloud/wire/PayloadCipher.h"
#include "cloud/wire/SharedReference.h"

namespace Cloud::Common {
// Declared beside JString so that GoogleTest finds it by argument-dependent lookup and prints
// readable text when a comparison of two strings fails.
void PrintTo(const JString& text, std::ostream* out);
}

namespace Cloud::Wire {

namespace {

using Bytes = std::vector<uint8_t>;
using Testing::hex;
using Common::JString;
using Common::Logger;
using Common::LogCapture;
using Common::Object;
using Common::ValueObject;
using Common::Helpers::SerializerImplementation;
using Internal::IncomingMessage;
using Internal::Messages;
using Internal::MessageType::Operation;

Bytes bytesOf(const SerializerImplementation& writer)
{
    return Bytes(writer.getData(), writer.getData() + writer.getSize());
}

// Stands in for the payload key: flips every byte and pads to whole blocks of 16, the last byte
// counting the padding.
class FlippingCipher : public Internal::PayloadCipher {
public:
    bool encrypt(const uint8_t* body, size_t length, SerializerImplementation& out) const override
    {
        // Between 1 and 16, never 0: 6 bytes get 10 more, and 16 bytes get a whole extra block.
        // The last byte is therefore a padding count whatever the length.
        const size_t padding = 16 - length % 16;
        for (size_t i = 0; i < length; ++i) {
            out.pushByte(static_cast<uint8_t>(~body[i]));
        }
        for (size_t i = 0; i < padding; ++i) {
            out.pushByte(static_cast<uint8_t>(~padding));
        }
        return true;
    }
    bool decrypt(const uint8_t* body, size_t length, SerializerImplementation& out) const override
    {
        // The empty body has to be refused before the last byte is read below, as length - 1 would
        // wrap around.
        if (length == 0 || length % 16 != 0) {
            return false;
        }
        const size_t padding = static_cast<uint8_t>(~body[length - 1]);
        // With a count of at most 16 and a length of at least 16, the padding cannot be longer
        // than the body. A block of nothing but padding decrypts to no bytes and still succeeds.
        if (padding == 0 || padding > 16) {
            return false;
        }
        for (size_t i = 0; i + padding < length; ++i) {
            out.pushByte(static_cast<uint8_t>(~body[i]));
        }
        return true;
    }
};

struct Logged {
    // Must stay ahead of the capture, which is built from it: members are constructed in the order
    // they are declared.
    Logger logger{Common::DebugLevel::Error};
    LogCapture capture{logger};
};

TEST(OperationRecordsTest, PrintTheirCodesMessageAndParameters)
{
    OperationResponse response(226, -1);
    response.setDebugMessage(u"x");
    JString text;
    EXPECT_EQ(response.toString(text, true, true, true), JString(u"OperationResponse - operationCode: 226, returnCode: -1 (x) {}"));
    JString quiet;
    EXPECT_EQ(OperationResponse(226, 0).toString(quiet, true, false, false), JString(u"OperationResponse - operationCode: 226, returnCode: 0"));

    Parameters parameters;
    const uint8_t bytes[] = {1, 2};
    parameters.put(0, Object(bytes, Common::TypeCode::BYTE, 0, 2, true));
    parameters.put(7, ValueObject<int>(1));
    // Replaces the byte array put under code 0 above, so the printed table shows a single entry
    // for that code.
    parameters.put(0, ValueObject<int>(2));
    const EventData event(0, parameters);
    JString eventText;
    EXPECT_EQ(event.toString(eventText, false, false), JString(u"EventData - code: 0"));
    JString withParameters;
    // With both flags on, the table appears with type names; the request below turns the second
    // flag off and prints {0=2, 7=1} without them.
    EXPECT_EQ(event.toString(withParameters, true, true), JString(u"EventData - code: 0 {0=(int)2, 7=(int)1}"));
    // A code that is not in the table gives an empty object, not an error.
    EXPECT_EQ(event.getParameterForCode(9), Object());
    JString request;
    EXPECT_EQ(OperationRequest(253, parameters).toString(request, true, false), JString(u"OperationRequest - operationCode: 253 {0=2, 7=1}"));
}

TEST(OperationRecordsTest, TimeDifferencesCrossTheWrapOfTheTickCounter)
{
    EXPECT_EQ((Common::CloudTime(5) - Common::CloudTime(-5)).getMilliseconds(), 10);
    // The counter steps from INT32_MAX to INT32_MIN, one tick apart. The difference has to be
    // taken modulo 2^32: 0x80000000 - 0x7FFFFFFF = 1, where plain signed subtraction would
    // overflow.
    EXPECT_EQ((Common::CloudTime(INT32_MIN) - Common::CloudTime(INT32_MAX)).getMilliseconds(), 1);
    EXPECT_EQ(Common::CloudTime(-3).toString(), JString(u"-3"));
}

TEST(MessagesTest, RequestsTakeTheirHeaderAndParameterTable)
{
    Logged log;
    SerializerImplementation bare;
    ASSERT_TRUE(Messages::serializeOperation(OperationRequest(226, Parameters()), Operation, nullptr, log.logger, bare));
    // Magic F3, type 02, operation code E2 (226), then a 16-bit parameter count of 0. Passing null
    // for the cipher leaves the body plain.
    EXPECT_EQ(bytesOf(bare), hex("F3 02 E2 00 00"));

    Parameters parameters;
    parameters.put(255, ValueObject<JString>(JString(u"a")));
    SerializerImplementation one;
    ASSERT_TRUE(Messages::serializeOperation(OperationRequest(226, parameters), Operation, nullptr, log.logger, one));
    // After the count of 1 comes the parameter: code FF (255), type 73 for a string, the 16-bit
    // length 1 and the letter 61.
    EXPECT_EQ(bytesOf(one), hex("F3 02 E2 00 01 FF 73 00 01 61"));

    const FlippingCipher cipher;
    SerializerImplementation sealed;
    ASSERT_TRUE(Messages::serializeOperation(OperationRequest(226, parameters), Operation, &cipher, log.logger, sealed));
    // Type 02 with the encrypted bit 80 set. The two header bytes stay readable, since the
    // receiver needs them to know that the rest must be decrypted; the 8 bytes of body become one
    // block of 16.
    EXPECT_EQ(sealed.getData()[1], 0x82);
    EXPECT_EQ((sealed.getSize() - 2) % 16, 0u);

    // A parameter the protocol cannot carry stops the whole request.
    Parameters unwritable;
    // 40,000 characters are more than a signed 16-bit length can count, which ends at 32,767.
    unwritable.put(1, ValueObject<JString>(JString(std::u16string(40000, u'a').c_str())));
    SerializerImplementation refused;
    EXPECT_FALSE(Messages::serializeOperation(OperationRequest(226, unwritable), Operation, nullptr, log.logger, refused));
    EXPECT_TRUE(log.capture.contains("failed due to a data type, not supported by protocol"));
}

TEST(MessagesTest, IncomingMessagesAreSortedByTypeAndBadOnesRejected)
{
    Logged log;
    const FlippingCipher cipher;
    // The byte vector is often a temporary that is gone before the result is examined, so a
    // returned message must not point into it.
    const auto read = [&](const Bytes& bytes, const Internal::PayloadCipher* key = nullptr) {
        return Messages::deserializeOperation(bytes.data(), bytes.size(), key, log.logger);
    };
    using Kind = IncomingMessage::Kind;
    EXPECT_EQ(read(hex("F3 01 00 00 00")).kind, Kind::InitResponse);
    // An init response counts by its type alone; the two header bytes are enough.
    EXPECT_EQ(read(hex("F3 01")).kind, Kind::InitResponse);
    // A type without a meaning here is ignored, which is kept apart from a rejected, malformed
    // message.
    EXPECT_EQ(read(hex("F3 05 01 02")).kind, Kind::Ignored);
    EXPECT_EQ(read(hex("F3")).kind, Kind::Rejected);
    EXPECT_TRUE(log.capture.contains("failed: UDP/TCP data too short! 1"));
    EXPECT_EQ(read(hex("F2 03 E2 00 00 2A 00 00")).kind, Kind::Rejected);
    EXPECT_TRUE(log.capture.contains("failed: MagicNumber should be 0xF3, but it is F2 "));

    // A response with no debug message (null), and one whose message is not text.
    const IncomingMessage plain = read(hex("F3 03 E2 FF FF 2A 00 01 05 69 00 00 00 07"));
    // FF FF is the 16-bit return code -1, 2A stands for null in the place of the debug message,
    // and one parameter follows: code 5, type 69, the int 7 with its high byte first.
    ASSERT_EQ(plain.kind, Kind::Response);
    EXPECT_EQ(plain.response->getReturnCode(), -1);
    EXPECT_EQ(plain.response->getDebugMessage(), JString());
    EXPECT_EQ(plain.response->getParameterForCode(5), ValueObject<int>(7));
    // The int 1 stands where the debug message belongs. It must still be read to its end, or the
    // parameter table behind it would be taken from the wrong offset.
    const IncomingMessage numbered = read(hex("F3 03 E2 00 00 69 00 00 00 01 00 01 05 62 07"));
    ASSERT_EQ(numbered.kind, Kind::Response);
    EXPECT_EQ(numbered.response->getDebugMessage(), JString());
    EXPECT_EQ(numbered.response->getParameterForCode(5), ValueObject<unsigned char>(7));
    // Type 07 is read as a response too; the message keeps its type so that a caller can tell it
    // from type 03.
    const IncomingMessage texted = read(hex("F3 07 00 00 00 73 00 02 6F 6B 00 00"));
    ASSERT_EQ(texted.kind, Kind::Response);
    EXPECT_EQ(texted.type, 7);
    EXPECT_EQ(texted.response->getDebugMessage(), JString(u"ok"));

    // Both parameters have code 0: a one-byte array, then the byte 1. The later one wins, as with
    // put().
    const IncomingMessage event = read(hex("F3 04 00 00 02 00 78 00 00 00 01 09 00 62 01"));
    ASSERT_EQ(event.kind, Kind::Event);
    EXPECT_EQ(event.event->getCode(), 0);
    EXPECT_EQ(event.event->getParameterForCode(0), ValueObject<unsigned char>(1));

    // Bodies that run past the message, and encrypted bodies without their key or not whole.
    EXPECT_EQ(read(hex("F3 04 00 00 02 00 78 00 00 00 05 09")).kind, Kind::Rejected);
    // The 16-bit return code is cut after its first byte; the event below announces FF FF
    // parameters and carries none.
    EXPECT_EQ(read(hex("F3 03 E2 00")).kind, Kind::Rejected);
    EXPECT_EQ(read(hex("F3 04 00 FF FF")).kind, Kind::Rejected);
    SerializerImplementation sealedBody;
    const Bytes body = hex("00 00 01 00 62 01");
    cipher.encrypt(body.data(), body.size(), sealedBody);
    // Type 04 for an event plus the encrypted bit 80. The 6 bytes of body were padded to 16 by the
    // cipher.
    Bytes sealed = hex("F3 84");
    sealed.insert(sealed.end(), sealedBody.getData(), sealedBody.getData() + sealedBody.getSize());
    EXPECT_EQ(read(sealed).kind, Kind::Rejected);
    EXPECT_TRUE(log.capture.contains("no payload key"));
    const IncomingMessage opened = read(sealed, &cipher);
    ASSERT_EQ(opened.kind, Kind::Event);
    EXPECT_EQ(opened.event->getParameterForCode(0), ValueObject<unsigned char>(1));
    // Leaves 15 bytes, no whole block, so the cipher fails and its failure has to reject the
    // message.
    sealed.pop_back();
    EXPECT_EQ(read(sealed, &cipher).kind, Kind::Rejected);
}

TEST(MessagesTest, InitRequestsTakeTheBinaryOrTheTextForm)
{
    PeerData peer(nullptr);
    peer.setApplicationName(u"Lite");
    SerializerImplementation binary;
    // An empty custom object selects the binary form; the int passed further down selects the text
    // form.
    ASSERT_TRUE(Messages::buildInitRequest(peer, u"A", Object(), u"host", false, binary));
    Bytes expected = hex("F3 00 01 06 11 41 06 00 00 4C 69 74 65");
    // The name starts at offset 9 and zeros fill the header up to its fixed size.
    expected.resize(PeerData::kInitHeaderSize, 0);
    EXPECT_EQ(bytesOf(binary), expected);
    peer.setIPv6(true);
    SerializerImplementation overIPv6;
    Messages::buildInitRequest(peer, u"A", Object(), u"host", true, overIPv6);
    // IPv6 sets the bit 80 in this byte: 41 becomes C1. Nothing else in the header changes.
    expected[5] = 0xC1;
    EXPECT_EQ(bytesOf(overIPv6), expected);
    // A name of 40 characters fills the header to its last byte; no terminating zero is kept back.
    peer.setApplicationName(JString(std::u16string(40, u'n').c_str()));
    EXPECT_EQ(peer.getInitHeader().back(), 'n');

    SerializerImplementation text;
    // The peer still has IPv6 set from above, yet the request has no "&IPv6": in the text form the
    // argument decides, as the call with true shows.
    ASSERT_TRUE(Messages::buildInitRequest(peer, u"A", ValueObject<int>(5), u"10.0.0.1:5055", false, text));
    const std::string request(reinterpret_cast<const char*>(text.getData()), text.getSize());
    const std::string head = "POST /?init=&app=A&clientversion=4.1.6.0&protocol=GpBinaryV16&sid=17 HTTP/1.1\r\n"
                             "Host: 10.0.0.1:5055\r\nContent-Length: 5\r\n\r\n";
    // The length is given because the literal holds zero bytes and would otherwise end after the
    // type byte. Content-Length counts that type byte and the 4 bytes of the int.
    EXPECT_EQ(request, head + std::string("\x69\x00\x00\x00\x05", 5));
    SerializerImplementation withIPv6;
    Messages::buildInitRequest(peer, u"A", ValueObject<int>(5), u"h", true, withIPv6);
    EXPECT_NE(std::string(reinterpret_cast<const char*>(withIPv6.getData()), withIPv6.getSize()).find("&sid=17&IPv6 HTTP/1.1"),
              std::string::npos);

    // An address from the service cannot add header lines.
    SerializerImplementation injected;
    EXPECT_FALSE(Messages::buildInitRequest(peer, u"A", ValueObject<int>(5), u"h\r\nX-Evil: 1", false, injected));
    // A space would end the target of the HTTP request line early, so an application id with one
    // is refused as well.
    EXPECT_FALSE(Messages::buildInitRequest(peer, u"A B", ValueObject<int>(5), u"h", false, injected));
    // Both refusals used this writer, so they have to come before the first byte is written.
    EXPECT_EQ(injected.getSize(), 0u);
}

TEST(PeerDataTest, StartsAtItsDefaultsAndLivesUntilItsLastReference)
{
    // The reference takes over the one count the new object starts with, hence 1 again once the
    // copy below is gone.
    SharedReference<PeerData> first(Common::MemoryManagement::allocate<PeerData>(nullptr));
    EXPECT_EQ(first->channelCount, 20);
    EXPECT_EQ(first->disconnectTimeout, 10000u);
    EXPECT_EQ(first->pingInterval, 2000u);
    EXPECT_EQ(first->sentCountAllowance, 5u);
    EXPECT_EQ(first->warningSizeSentReliable, 100);
    EXPECT_FALSE(first->crcEnabled);
    EXPECT_FALSE(first->payloadEncryptionReady);
    // setPayloadKey takes no length, so the array must have the full key size.
    const uint8_t key[PeerData::kPayloadKeySize] = {1};
    first->setPayloadKey(key);
    const uint8_t secret[] = {9, 8, 7};
    first->setSecret(secret, 3);
    {
        const SharedReference<PeerData> second = first;
        EXPECT_EQ(first.useCount(), 2u);
    }
    EXPECT_EQ(first.useCount(), 1u);
    EXPECT_EQ(first->getSecretLength(), 3u);
    // The leak check of the sanitizer builds sees the key and secret go with the last reference.
    first = SharedReference<PeerData>();
    EXPECT_FALSE(first);
}

}  // namespace

}  // namespace Cloud::Wire
