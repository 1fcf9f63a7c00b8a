// A client's TCP stream to the local room service over arbitrary bytes: the first byte picks the
// server (name, master or game), the rest reaches it through an authenticated link. Whatever the
// requests, nothing is read past a message's end, and once the client is gone no room is left.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cloud/common/Logger.h"
#include "cloud/common/SerializerImplementation.h"
#include "cloud/common/UTF8String.h"
#include "cloud/common/ValueObject.h"
#include "cloud/wire/Messages.h"
#include "roomserver/RequestCodec.h"
#include "roomserver/RoomService.h"

using Cloud::Common::JString;
using Cloud::Common::ValueObject;
using RoomServer::RoomService;
using RoomServer::TcpClientLink;

namespace {

const Cloud::Platform::ManualTickClock fuzzClock;

void sendFrame(TcpClientLink& link, const Cloud::Wire::OperationRequest& request)
{
    static const Cloud::Common::Logger logger;
    Cloud::Common::Helpers::SerializerImplementation message;
    Cloud::Wire::Internal::Messages::serializeOperation(request, Cloud::Wire::Internal::MessageType::Operation, nullptr, logger, message);
    const uint32_t length = static_cast<uint32_t>(message.getSize() + 7);
    const uint8_t header[] = {0xFB, static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 8),
                              static_cast<uint8_t>(length), 0, 1};
    link.consume(header, sizeof header);
    link.consume(message.getData(), message.getSize());
}

// A link on `role` of the service whose init request is answered.
TcpClientLink& open(RoomService& service, RoomService::Role role, TcpClientLink& link)
{
    link.setMessageHandler([&service, role](RoomServer::ClientLink& from, const uint8_t* bytes, size_t length) {
        service.handle(role, from, bytes, length);
    });
    const uint8_t init[7 + 41] = {0xFB, 0, 0, 0, 48, 0, 1, 0xF3};
    link.consume(init, sizeof init);
    return link;
}

// A secret the name server issued, read back from its answer.
JString issuedSecret(RoomService& service)
{
    TcpClientLink link(fuzzClock, -1);
    open(service, RoomService::Role::Name, link);
    Cloud::Wire::Parameters parameters;
    parameters.put(224, ValueObject<JString>(u"fuzz"));
    parameters.put(210, ValueObject<JString>(RoomService::kRegions[0]));
    sendFrame(link, Cloud::Wire::OperationRequest(230, parameters));
    const auto pending = link.pending();
    const size_t answer = 7 + 3 + 7;
    static const Cloud::Common::Logger logger;
    const auto message = Cloud::Wire::Internal::Messages::deserializeOperation(pending.data() + answer, pending.size() - answer, nullptr, logger);
    if (!message.response) {
        std::abort();
    }
    const JString secret = ValueObject<JString>(message.response->getParameterForCode(221)).getDataCopy();
    service.forget(link);
    return secret;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static RoomService service(fuzzClock);
    static const JString secret = issuedSecret(service);
    if (size == 0) {
        return 0;
    }
    const auto role = static_cast<RoomService::Role>(data[0] % 3);
    TcpClientLink link(fuzzClock, -1);
    open(service, role, link);
    Cloud::Wire::Parameters parameters;
    parameters.put(221, ValueObject<JString>(secret));
    sendFrame(link, Cloud::Wire::OperationRequest(230, parameters));
    link.consume(data + 1, size - 1);
    service.forget(link);
    if (service.roomCount() != 0) {
        std::abort();
    }
    return 0;
}
