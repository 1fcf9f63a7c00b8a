#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "cloud/common/SerializerImplementation.h"
#include "cloud/wire/EventData.h"
#include "cloud/wire/OperationResponse.h"
#include "cloud/wire/PeerData.h"

namespace Cloud::Common {
class Logger;
}

namespace Cloud::Wire {
class OperationRequest;
}

namespace Cloud::Wire::Internal {

class PayloadCipher;

// Message types, bits 0-6 of a message's second byte.
namespace MessageType {
inline constexpr uint8_t InitResponse = 1;
inline constexpr uint8_t Operation = 2;
inline constexpr uint8_t OperationResponse = 3;
inline constexpr uint8_t Event = 4;
// A TCP server's word that it ends the connection, with its reason in one byte behind the header
// (that of a datagram server's disconnect command): the stream's end alone cannot say why.
inline constexpr uint8_t Disconnect = 5;
inline constexpr uint8_t InternalOperation = 6;
inline constexpr uint8_t InternalOperationResponse = 7;
}  // namespace MessageType

// A message from the room service as the peer core dispatches it.
struct IncomingMessage {
    enum class Kind {
        // Not a message: too short, another magic number, a body that does not read.
        Rejected,
        InitResponse,
        // A response of type 3 (for the listener) or 7 (the key exchange, a time answer).
        Response,
        Event,
        // A type nothing reads.
        Ignored,
    };
    Kind kind = Kind::Rejected;
    uint8_t type = 0;
    std::optional<OperationResponse> response;
    std::optional<EventData> event;
};

// The bytes of the messages between the client and the room service: a two-byte header (0xF3,
// the type with bit 7 set for an encrypted body), then the body of a request, response or event;
// and the init request that opens every connection.
class Messages {
public:
    static constexpr uint8_t kMagic = 0xF3;
    static constexpr uint8_t kEncryptedBit = 0x80;

    // Header and body of a request into `out`; with a cipher the body is encrypted. False when a
    // parameter cannot be written: nothing is sent then, and `out` holds an unfinished message.
    static bool serializeOperation(const OperationRequest& request, uint8_t messageType, const PayloadCipher* cipher,
                                   const Common::Logger& logger, Common::Helpers::SerializerImplementation& out);

    // Reads one whole message. Every length and count inside it is checked against the message;
    // a body whose values run past its end, or an encrypted one without a cipher, is rejected.
    static IncomingMessage deserializeOperation(const uint8_t* bytes, size_t length, const PayloadCipher* cipher,
                                                const Common::Logger& logger);

    // The reason of a disconnect message, or nothing when the bytes are none.
    static std::optional<uint8_t> disconnectReason(const uint8_t* bytes, size_t length);
    static constexpr size_t kDisconnectSize = 3;
    static std::array<uint8_t, kDisconnectSize> disconnectMessage(uint8_t reason)
    {
        return {kMagic, MessageType::Disconnect, reason};
    }

    // The init request: the peer's init header, or, with custom init data (anything but null),
    // an HTTP-style request carrying that value as its body. The application id and the server's
    // address go into header lines, so one with a blank or a control character is refused (the
    // address comes from the room service); so is custom data that cannot be written.
    static bool buildInitRequest(const PeerData& peerData, const Common::JString& appID, const Common::Object& customInitData,
                                 const Common::JString& serverAddress, bool ipv6, Common::Helpers::SerializerImplementation& out);
};

}  // namespace Cloud::Wire::Internal
