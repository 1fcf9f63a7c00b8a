// A client's TCP stream to the local room service over arbitrary bytes: the first byte picks the
// server (name, master or game), whether the client logs in first (unless its bit 4 is set, it
// does) and whether it is a LAN client that reached the service on a LAN address (bit 8), as on a
// service that listens beyond loopback, the rest reaches the server through a socket, read as the service reads it,
// with a small budget to borrow from for large messages. Whatever the requests, nothing is read past a message's end,
// once the client is gone no room is left, and all that was lent is paid back.
#include <sys/socket.h>
#include <unistd.h>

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
// Less than the largest message, so that some are never lent all they need.
constexpr size_t kBudget = 64u << 10;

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

// Writes the bytes to the client's end of the socket as the link takes them, servicing the link in
// between and dropping what it answers, until all went and the link takes nothing more.
void stream(TcpClientLink& link, int client, const uint8_t* bytes, size_t length)
{
    constexpr int kServices = 64;
    size_t sent = 0;
    uint8_t answers[4096];
    for (int idle = 0; idle < kServices && !link.closed();) {
        const ssize_t written =
            sent < length ? ::send(client, bytes + sent, length - sent, MSG_DONTWAIT | MSG_NOSIGNAL) : 0;
        sent += written > 0 ? static_cast<size_t>(written) : 0;
        link.service();
        while (::recv(client, answers, sizeof answers, MSG_DONTWAIT) > 0) {
        }
        idle = written > 0 ? 0 : idle + 1;
    }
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
    const bool stranger = (data[0] & 4) != 0;
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0) {
        return 0;
    }
    RoomServer::ReadBudget budget(kBudget);
    {
        TcpClientLink link(fuzzClock, ends[1], &budget);
        if ((data[0] & 8) != 0) {
            link.setPeer(RoomServer::Peer{0xC0A8011E, 40000});
            link.setReached(0xC0A80114);
        }
        open(service, role, link);
        if (!stranger) {
            Cloud::Wire::Parameters parameters;
            parameters.put(221, ValueObject<JString>(secret));
            sendFrame(link, Cloud::Wire::OperationRequest(230, parameters));
        }
        stream(link, ends[0], data + 1, size - 1);
        service.forget(link);
    }
    ::close(ends[0]);
    if (service.roomCount() != 0 || budget.left() != kBudget) {
        std::abort();
    }
    return 0;
}
