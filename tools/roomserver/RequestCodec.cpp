#include "roomserver/RequestCodec.h"

#include <algorithm>

#include "cloud/common/DeSerializerImplementation.h"
#include "cloud/common/SerializerImplementation.h"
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
    const bool encrypted = cipher != nullptr && cipher->encrypt(body.getData(), body.getSize(), sealed);
    const SerializerImplementation& payload = encrypted ? sealed : body;
    Bytes bytes(2 + payload.getSize());
    bytes[0] = Messages::kMagic;
    bytes[1] = static_cast<uint8_t>(encrypted ? type | Messages::kEncryptedBit : type);
    std::copy(payload.getData(), payload.getData() + payload.getSize(), bytes.begin() + 2);
    return bytes;
}

}  // namespace

std::optional<Request> RequestCodec::decode(const uint8_t* bytes, size_t length, const PayloadCipher* cipher)
{
    if (length < 2 || bytes[0] != Messages::kMagic) {
        return std::nullopt;
    }
    const uint8_t type = bytes[1] & ~Messages::kEncryptedBit;
    const bool encrypted = (bytes[1] & Messages::kEncryptedBit) != 0;
    if (type != MessageType::Operation && type != MessageType::InternalOperation) {
        return std::nullopt;
    }
    // A plain body is read where it lies.
    SerializerImplementation plain;
    const uint8_t* body = bytes + 2;
    size_t bodyLength = length - 2;
    if (encrypted) {
        if (cipher == nullptr || !cipher->decrypt(body, bodyLength, plain)) {
            return std::nullopt;
        }
        body = plain.getData();
        bodyLength = plain.getSize();
    }
    DeSerializerImplementation reader(body, bodyLength);
    uint8_t code = 0;
    Cloud::Wire::Parameters parameters;
    if (!reader.popByte(code) || !reader.popParameters(parameters)) {
        return std::nullopt;
    }
    return Request{Cloud::Wire::OperationRequest(code, parameters), type == MessageType::InternalOperation, encrypted};
}

Bytes RequestCodec::encodeResponse(const Cloud::Wire::OperationResponse& response, bool internal, const PayloadCipher* cipher)
{
    SerializerImplementation body;
    body.pushByte(response.getOperationCode());
    body.pushShort(response.getReturnCode());
    if (response.getDebugMessage().length() > 0) {
        body.push(Cloud::Common::ValueObject<Cloud::Common::JString>(response.getDebugMessage()), true);
    } else {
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

}  // namespace RoomServer
