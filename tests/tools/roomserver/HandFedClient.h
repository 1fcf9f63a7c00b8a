#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "cloud/common/Logger.h"
#include "cloud/common/SerializerImplementation.h"
#include "cloud/common/ValueObject.h"
#include "cloud/platform/TickClock.h"
#include "cloud/wire/BigEndian.h"
#include "cloud/wire/Messages.h"
#include "roomserver/RoomService.h"

namespace RoomServer::Testing {

// An operation request with these parameters, as a client's library would build it.
inline Cloud::Wire::OperationRequest operationRequest(
    uint8_t code, std::initializer_list<std::pair<uint8_t, Cloud::Common::Object>> entries = {})
{
    Cloud::Wire::Parameters parameters;
    for (const auto& [key, value] : entries) parameters.put(key, value);
    return Cloud::Wire::OperationRequest(code, parameters);
}

// A new client's login to the name server, which hands out a secret.
inline Cloud::Wire::OperationRequest secretRequest()
{
    return operationRequest(230, {{224, Cloud::Common::ValueObject<Cloud::Common::JString>(u"app")},
                                  {210, Cloud::Common::ValueObject<Cloud::Common::JString>(u"eu")}});
}

// A client's link to one of the service's servers fed by hand, its answers read back from what it
// would write. The link's clock is its own; the service's is the one it was made with.
class HandFedClient {
public:
    using Bytes = std::vector<uint8_t>;

    explicit HandFedClient(RoomService& service, RoomService::Role role = RoomService::Role::Name) : service_(service)
    {
        link_.setMessageHandler([this, role](ClientLink& link, const uint8_t* bytes, size_t length) {
            service_.handle(role, link, bytes, length);
        });
        feed(Bytes(41, 0));
    }
    ~HandFedClient() { service_.forget(link_); }
    HandFedClient(const HandFedClient&) = delete;
    HandFedClient& operator=(const HandFedClient&) = delete;

    void feed(const Bytes& message)
    {
        const uint32_t length = static_cast<uint32_t>(message.size() + 7);
        const Bytes header{0xFB,
                           static_cast<uint8_t>(length >> 24),
                           static_cast<uint8_t>(length >> 16),
                           static_cast<uint8_t>(length >> 8),
                           static_cast<uint8_t>(length),
                           0,
                           1};
        link_.consume(header.data(), header.size());
        link_.consume(message.data(), message.size());
        link_.service();  // a fresh share of units for the next message
    }

    static Bytes message(uint8_t type, const Cloud::Wire::OperationRequest& request)
    {
        Cloud::Common::Logger logger;
        Cloud::Common::Helpers::SerializerImplementation message;
        EXPECT_TRUE(Cloud::Wire::Internal::Messages::serializeOperation(request, type, nullptr, logger, message));
        return Bytes(message.getData(), message.getData() + message.getSize());
    }

    void request(uint8_t type, const Cloud::Wire::OperationRequest& request) { feed(message(type, request)); }
    void request(const Cloud::Wire::OperationRequest& request)
    {
        feed(message(Cloud::Wire::Internal::MessageType::Operation, request));
    }

    // Every message written so far, the init response first.
    std::vector<Cloud::Wire::Internal::IncomingMessage> answers() const
    {
        std::vector<Cloud::Wire::Internal::IncomingMessage> read;
        const auto pending = link_.pending();
        for (size_t at = 0; at + 7 <= pending.size();) {
            const uint32_t length = Cloud::Wire::Internal::BigEndian::read32(pending.data() + at + 1);
            read.push_back(Cloud::Wire::Internal::Messages::deserializeOperation(pending.data() + at + 7, length - 7,
                                                                                 nullptr, logger_));
            at += length;
        }
        return read;
    }

    // The return code of the last response, or -100 when none came.
    int16_t lastReturnCode() const
    {
        const auto read = answers();
        for (auto it = read.rbegin(); it != read.rend(); ++it) {
            if (it->response) return it->response->getReturnCode();
        }
        return -100;
    }

    // The number of responses and events written so far.
    size_t answerCount() const { return answers().size() - 1; }

private:
    RoomService& service_;
    Cloud::Platform::ManualTickClock clock_;
    TcpClientLink link_{clock_, -1};
    Cloud::Common::Logger logger_;
};

}  // namespace RoomServer::Testing
