#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "cloud/wire/EventData.h"
#include "cloud/wire/OperationRequest.h"
#include "cloud/wire/OperationResponse.h"

namespace Cloud::Wire::Internal {
class PayloadCipher;
}

namespace RoomServer {

using Bytes = std::vector<uint8_t>;

// A request as a client sent it: the operation, whether it was an internal one (the key
// exchange) and whether its body came encrypted. A request read only as far as its operation code
// (refused unread, or holding a table beyond the limit) has no parameters.
struct Request {
    Cloud::Wire::OperationRequest operation;
    bool internal = false;
    bool encrypted = false;
    bool tableTooLarge = false;
};

// The service's side of the client's messages: requests in, responses and events out, in the same
// two-byte header and type-coded values the client library writes and reads.
class RequestCodec {
public:
    // Nothing for a message that is no request: too short, another magic number or type, a body
    // that does not read whole, or an encrypted body without a key to open it.
    // A table of more than `maxTableEntries` stops the reading at its count: the request comes
    // back with only its operation code and tableTooLarge set.
    static std::optional<Request> decode(const uint8_t* bytes, size_t length,
                                         const Cloud::Wire::Internal::PayloadCipher* cipher,
                                         size_t maxTableEntries = SIZE_MAX);
    // Only the operation code, for a request to be refused without reading its parameters.
    static std::optional<Request> decodeCode(const uint8_t* bytes, size_t length,
                                             const Cloud::Wire::Internal::PayloadCipher* cipher);
    // A response as message type 3, or 7 for an internal operation; encrypted with a cipher.
    static Bytes encodeResponse(const Cloud::Wire::OperationResponse& response, bool internal,
                                const Cloud::Wire::Internal::PayloadCipher* cipher);
    static Bytes encodeEvent(const Cloud::Wire::EventData& event);
    // One entry of a table, its key and its value, as an event's table holds it; empty when it
    // cannot be written.
    static Bytes encodeEntry(const Cloud::Common::Object& key, const Cloud::Common::Object& value);
    // The event whose one parameter, under `key`, is the table of the entries, each made by
    // encodeEntry; empty when one of them is, or there are more than a table holds. The lobby's
    // list of thousands of rooms so never stands whole as a table, nor as the copies of one that
    // an event takes on its way to the wire.
    static Bytes encodeTableEvent(uint8_t code, uint8_t key, std::span<const Bytes> entries);
};

}  // namespace RoomServer
