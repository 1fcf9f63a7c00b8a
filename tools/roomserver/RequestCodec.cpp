/*
 * Turns client messages into requests, and responses and events into messages. Incoming bytes pass
 * through bodyOf, which checks the header and decrypts where needed, before decode or decodeCode
 * reads the operation; outgoing bodies are serialized first and then framed by message. Failed
 * decoding gives an empty optional, and the event and entry encoders report failure as empty
 * Bytes, which a framed message, at least two bytes long, cannot be mistaken for.
 */
#include "roomserver/RequestCodec.h"

#include <algorithm>
#include <limits>

#include "cloud/common/DeSerializerImplementation.h"
#include "cloud/common/SerializerImplementation.h"
#include "cloud/common/TypeCode.h"
#include "cloud/common/ValueObject.h"
#include "cloud/wire/Messages.h"
#include "cloud/wire/PayloadCipher.h"

namespace RoomServer {

using Cloud::Common::Helpers::DeSerializerImplementation;
using Cloud::Common::Helpers::SerializerImplementation;
using Cloud::Wire::Internal::Messages;
using Cloud::Wire::Internal::PayloadCipher;
namespace MessageType = Cloud::Wire::Internal::MessageType;

namespace {

Bytes message(uint8_t type, const SerializerImplementation& body, const PayloadCipher* cipher)
{
    SerializerImplementation sealed;
    // The header's encrypted bit follows the result of the encryption, not the mere presence of a
    // cipher, so that header and payload agree.
    const bool encrypted = cipher != nullptr && cipher->encrypt(body.getData(), body.getSize(), sealed);
    const SerializerImplementation& payload = encrypted ? sealed : body;
    Bytes bytes(2 + payload.getSize());
    bytes[0] = Messages::kMagic;
    bytes[1] = static_cast<uint8_t>(encrypted ? type | Messages::kEncryptedBit : type);
    std::copy(payload.getData(), payload.getData() + payload.getSize(), bytes.begin() + 2);
    return bytes;
}

}  // namespace

namespace {

// The body of a request message, opened when it came encrypted.
struct Body {
    // Borrowed, not owned: it points into the received message or into the caller's decrypted
    // buffer, and both must outlive the Body.
    const uint8_t* bytes = nullptr;
    size_t length = 0;
    bool internal = false;
    bool encrypted = false;
};

// The caller supplies `plain` because the returned Body points into it after decryption; a local
// buffer here would be gone on return.
std::optional<Body> bodyOf(const uint8_t* bytes, size_t length, const PayloadCipher* cipher,
                           SerializerImplementation& plain)
{
    // Two bytes are enough to pass, leaving an empty body for the callers to deal with.
    if (length < 2 || bytes[0] != Messages::kMagic) {
        return std::nullopt;
    }
    // The bit is masked off before the type is compared, so encrypted and plain requests go
    // through the same check.
    const uint8_t type = bytes[1] & ~Messages::kEncryptedBit;
    const bool encrypted = (bytes[1] & Messages::kEncryptedBit) != 0;
    if (type != MessageType::Operation && type != MessageType::InternalOperation) {
        return std::nullopt;
    }
    // A plain body is read where it lies.
    Body body{bytes + 2, length - 2, type == MessageType::InternalOperation, encrypted};
    if (encrypted) {
        if (cipher == nullptr || !cipher->decrypt(body.bytes, body.length, plain)) {
            return std::nullopt;
        }
        body.bytes = plain.getData();
        body.length = plain.getSize();
    }
    return body;
}

}  // namespace

std::optional<Request> RequestCodec::decode(const uint8_t* bytes, size_t length, const PayloadCipher* cipher,
                                            size_t maxTableEntries)
{
    // Has to stay alive until the parameters are read, as the reader may be working on its bytes.
    SerializerImplementation plain;
    const std::optional<Body> body = bodyOf(bytes, length, cipher, plain);
    if (!body) {
        return std::nullopt;
    }
    DeSerializerImplementation reader(body->bytes, body->length);
    // Set before any parameter is read, so that an oversized table is stopped at its count rather
    // than after its entries were built.
    reader.limitTableEntries(maxTableEntries);
    uint8_t code = 0;
    Cloud::Wire::Parameters parameters;
    if (!reader.popByte(code)) {
        return std::nullopt;
    }
    if (!reader.popParameters(parameters)) {
        // Two failures are told apart here: a malformed body gives no request, while a table over
        // the limit still gives the operation code, so the caller can answer that operation with a
        // refusal.
        if (!reader.tableTooLarge()) {
            return std::nullopt;
        }
        return Request{Cloud::Wire::OperationRequest(code, Cloud::Wire::Parameters()), body->internal, body->encrypted,
                       true};
    }
    return Request{Cloud::Wire::OperationRequest(code, parameters), body->internal, body->encrypted};
}

std::optional<Request> RequestCodec::decodeCode(const uint8_t* bytes, size_t length, const PayloadCipher* cipher)
{
    // Even the code alone needs the whole body decrypted when it came encrypted.
    SerializerImplementation plain;
    const std::optional<Body> body = bodyOf(bytes, length, cipher, plain);
    // The code is the body's first byte, so an empty body has none to read.
    if (!body || body->length == 0) {
        return std::nullopt;
    }
    return Request{Cloud::Wire::OperationRequest(body->bytes[0], Cloud::Wire::Parameters()), body->internal,
                   body->encrypted};
}

Bytes RequestCodec::encodeResponse(const Cloud::Wire::OperationResponse& response, bool internal, const PayloadCipher* cipher)
{
    SerializerImplementation body;
    body.pushByte(response.getOperationCode());
    body.pushShort(response.getReturnCode());
    if (response.getDebugMessage().length() > 0) {
        body.push(Cloud::Common::ValueObject<Cloud::Common::JString>(response.getDebugMessage()), true);
    } else {
        // An empty Object fills the place of a missing debug message, because the parameters are
        // found by their position after it.
        body.push(Cloud::Common::Object(), true);
    }
    body.pushParameters(response.getParameters());
    return message(internal ? MessageType::InternalOperationResponse : MessageType::OperationResponse, body, cipher);
}

Bytes RequestCodec::encodeEvent(const Cloud::Wire::EventData& event)
{
    SerializerImplementation body;
    body.pushByte(event.getCode());
    if (!body.pushParameters(event.getParameters())) {
        return {};
    }
    return message(MessageType::Event, body, nullptr);
}

Bytes RequestCodec::encodeEntry(const Cloud::Common::Object& key, const Cloud::Common::Object& value)
{
    SerializerImplementation entry;
    // The key comes before the value; if either fails, what was written so far is discarded with
    // the local serializer.
    if (!entry.push(key, true) || !entry.push(value, true)) {
        return {};
    }
    return Bytes(entry.getData(), entry.getData() + entry.getSize());
}

Bytes RequestCodec::encodeTableEvent(uint8_t code, uint8_t key, std::span<const Bytes> entries)
{
    // The count is written as a signed 16-bit number, so 32767 entries pass and 32768 do not. No
    // entries at all is valid and makes an empty table.
    if (entries.size() > static_cast<size_t>(std::numeric_limits<int16_t>::max()) ||
        std::any_of(entries.begin(), entries.end(), [](const Bytes& entry) { return entry.empty(); })) {
        return {};
    }
    // Written by hand in the layout of an event with one parameter: entries of 10 and 20 bytes
    // follow 7 bytes of code, parameter count, key, type and entry count, making a body of 37
    // bytes and a message of 39.
    SerializerImplementation body;
    body.pushByte(code);
    body.pushShort(1);
    body.pushByte(key);
    body.pushByte(Cloud::Common::TypeCode::HASHTABLE);
    body.pushShort(static_cast<int16_t>(entries.size()));
    for (const Bytes& entry : entries) {
        body.pushBytes(entry.data(), entry.size());
    }
    return message(MessageType::Event, body, nullptr);
}

}  // namespace RoomServer
