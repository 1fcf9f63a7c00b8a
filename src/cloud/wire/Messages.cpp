/*
 * Turns requests into the bytes sent to the room service and received bytes back into responses
 * and events. Outgoing, a two-byte header goes first and the body follows, either written in place
 * or encrypted from a buffer of its own. Incoming, the header picks the kind of message, the body
 * is decrypted when its bit says so, and readResponse() or readEvent() fills the result. The
 * functions keep no state between calls; the caller supplies the cipher and the output buffer.
 */
#include "cloud/wire/Messages.h"

#include <algorithm>

#include "cloud/common/DeSerializerImplementation.h"
#include "cloud/common/Logger.h"
#include "cloud/common/UTF8String.h"
#include "cloud/common/Version.h"
#include "cloud/wire/OperationRequest.h"
#include "cloud/wire/PayloadCipher.h"

namespace Cloud::Wire::Internal {

using Common::DebugLevel::Debug;
using Common::DebugLevel::Error;
using Common::Helpers::DeSerializerImplementation;
using Common::Helpers::SerializerImplementation;

namespace {

constexpr int kClientKind = 17;

// Text that may stand inside a request line or a header line.
bool fitsHeaderLine(const Common::JString& text)
{
    // A CR or LF would end the line early and a blank would split the request line, so units up to
    // 0x20 and DEL fail. Empty text passes, as none_of holds for an empty range.
    return std::none_of(text.cstr(), text.cstr() + text.length(), [](char16_t unit) { return unit <= u' ' || unit == 0x7F; });
}

// The parameters are read into the message where it is kept: a table of values is copied whole
// wherever it is passed by value, and a message's may hold kilobytes.

// The response fields behind the operation code: return code, debug message, parameters.
bool readResponse(DeSerializerImplementation& reader, std::optional<OperationResponse>& response)
{
    uint8_t code = 0;
    int16_t returnCode = 0;
    Common::Object message;
    // The order is that of the wire; || stops at the first failed read, before `response` is
    // filled.
    if (!reader.popByte(code) || !reader.popShort(returnCode) || !reader.pop(message)) {
        return false;
    }
    OperationResponse& read = response.emplace(code, returnCode);
    // A value of another kind, null for one, is not an error: the debug message then stays empty.
    if (message.getType() == Common::TypeCode::STRING && message.getDimensions() == 0) {
        read.setDebugMessage(*static_cast<const Common::JString*>(message.getData()));
    }
    return reader.popParameters(read.getParameters());
}

bool readEvent(DeSerializerImplementation& reader, std::optional<EventData>& event)
{
    uint8_t code = 0;
    // The event is already in place when its parameters fail to read, so the caller has to clear
    // it.
    return reader.popByte(code) && reader.popParameters(event.emplace(code).getParameters());
}

}  // namespace

bool Messages::serializeOperation(const OperationRequest& request, uint8_t messageType, const PayloadCipher* cipher,
                                  const Common::Logger& logger, SerializerImplementation& out)
{
    CLOUD_LOG(logger, Debug, u"");
    out.pushByte(kMagic);
    // An operation, type 2, goes out as 0x02 in plain and as 0x82 with a cipher.
    out.pushByte(static_cast<uint8_t>(cipher != nullptr ? messageType | kEncryptedBit : messageType));
    // A plain body is written in place; only an encrypted one needs a buffer of its own.
    SerializerImplementation encrypted;
    SerializerImplementation& body = cipher != nullptr ? encrypted : out;
    body.pushByte(request.getOperationCode());
    if (!body.pushParameters(request.getParameters())) {
        CLOUD_LOG(logger, Error, u"failed due to a data type, not supported by protocol");
        return false;
    }
    // A plain message is already complete here; otherwise the cipher appends the body behind the
    // two header bytes.
    return cipher == nullptr || cipher->encrypt(body.getData(), body.getSize(), out);
}

IncomingMessage Messages::deserializeOperation(const uint8_t* bytes, size_t length, const PayloadCipher* cipher,
                                               const Common::Logger& logger)
{
    CLOUD_LOG(logger, Debug, u"");
    IncomingMessage message;
    if (length < 2) {
        CLOUD_LOG(logger, Error, u"failed: UDP/TCP data too short! %d", static_cast<int>(length));
        return message;
    }
    if (bytes[0] != kMagic) {
        CLOUD_LOG(logger, Error, u"failed: MagicNumber should be 0xF3, but it is %X ", static_cast<unsigned>(bytes[0]));
        return message;
    }
    // 0x83 becomes type 3: the encryption bit is taken off here and read again from bytes[1]
    // below.
    message.type = bytes[1] & ~kEncryptedBit;
    CLOUD_LOG(logger, Debug, u"bodyBuff: %d, msgType: %d (event = %d)", static_cast<int>(length), static_cast<int>(message.type),
              static_cast<int>(MessageType::Event));
    const bool response = message.type == MessageType::OperationResponse || message.type == MessageType::InternalOperationResponse;
    if (message.type == MessageType::InitResponse) {
        message.kind = IncomingMessage::Kind::InitResponse;
        return message;
    }
    // Disconnect messages, type 5, end up here too; disconnectReason() reads those.
    if (!response && message.type != MessageType::Event) {
        message.kind = IncomingMessage::Kind::Ignored;
        return message;
    }

    const uint8_t* body = bytes + 2;
    size_t bodyLength = length - 2;
    // Declared out here because `body` points into its buffer after decryption and the reader
    // still uses it.
    SerializerImplementation plain;
    if ((bytes[1] & kEncryptedBit) != 0) {
        if (cipher == nullptr) {
            CLOUD_LOG(logger, Error, u"failed: encrypted message while no payload key is set");
            return message;
        }
        if (!cipher->decrypt(body, bodyLength, plain)) {
            CLOUD_LOG(logger, Error, u"failed: message body does not decrypt");
            return message;
        }
        body = plain.getData();
        bodyLength = plain.getSize();
    }
    DeSerializerImplementation reader(body, bodyLength);
    if (response ? !readResponse(reader, message.response) : !readEvent(reader, message.event)) {
        // A body that fails half way has already filled one of these; a rejected message carries
        // neither.
        message.response.reset();
        message.event.reset();
        CLOUD_LOG(logger, Error, u"failed: message body of type %d does not read", static_cast<int>(message.type));
        return message;
    }
    message.kind = response ? IncomingMessage::Kind::Response : IncomingMessage::Kind::Event;
    return message;
}

std::optional<uint8_t> Messages::disconnectReason(const uint8_t* bytes, size_t length)
{
    // The length is compared first, so shorter input is not indexed; a longer message is no
    // disconnect either.
    if (length != kDisconnectSize || bytes[0] != kMagic || bytes[1] != MessageType::Disconnect) {
        return std::nullopt;
    }
    return bytes[2];
}

bool Messages::buildInitRequest(const PeerData& peerData, const Common::JString& appID, const Common::Object& customInitData,
                                const Common::JString& serverAddress, bool ipv6, SerializerImplementation& out)
{
    // Without custom data the init header prepared in the peer data is sent as it is, and the
    // application id, address and IPv6 flag play no part.
    if (customInitData.getType() == Common::TypeCode::NIL) {
        out.pushBytes(peerData.getInitHeader().data(), peerData.getInitHeader().size());
        return true;
    }
    if (!fitsHeaderLine(appID) || !fitsHeaderLine(serverAddress)) {
        return false;
    }
    // The body is written first because the head states its size; a failure here leaves `out`
    // untouched.
    SerializerImplementation body;
    if (!body.push(customInitData, true)) {
        return false;
    }
    Common::JString text(u"POST /?init=&app=");
    text += appID;
    text += u"&clientversion=";
    text += Common::clientVersion();
    text += u"&protocol=";
    text += Common::serializationProtocol();
    text += u"&sid=";
    text += kClientKind;
    if (ipv6) {
        text += u"&IPv6";
    }
    text += u" HTTP/1.1\r\nHost: ";
    text += serverAddress;
    text += u"\r\nContent-Length: ";
    text += static_cast<int>(body.getSize());
    text += u"\r\n\r\n";
    const Common::UTF8String head(text);
    out.pushBytes(reinterpret_cast<const uint8_t*>(head.cstr()), head.size());
    out.pushBytes(body.getData(), body.getSize());
    return true;
}

}  // namespace Cloud::Wire::Internal
