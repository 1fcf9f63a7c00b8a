#include <gtest/gtest.h>

#include <vector>

#include "cloud/common/Logger.h"
#include "cloud/common/SerializerImplementation.h"
#include "cloud/common/ValueObject.h"
#include "cloud/platform/TickClock.h"
#include "cloud/wire/BigEndian.h"
#include "cloud/wire/KeyExchange.h"
#include "cloud/wire/Messages.h"
#include "roomserver/RoomService.h"

namespace RoomServer::Testing {

namespace {

using Bytes = std::vector<uint8_t>;
using Cloud::Wire::Internal::IncomingMessage;
using Cloud::Wire::Internal::Messages;
namespace MessageType = Cloud::Wire::Internal::MessageType;

// A client's link to the name server fed by hand, its answers read back from what it would write.
class HandFedClient {
public:
    explicit HandFedClient(RoomService& service) : service_(service)
    {
        link_.setMessageHandler([this](ClientLink& link, const uint8_t* bytes, size_t length) {
            service_.handle(RoomService::Role::Name, link, bytes, length);
        });
        feed(Bytes(41, 0));
    }
    ~HandFedClient() { service_.forget(link_); }

    void feed(const Bytes& message)
    {
        const uint32_t length = static_cast<uint32_t>(message.size() + 7);
        const Bytes header{0xFB, static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 8),
                           static_cast<uint8_t>(length), 0, 1};
        link_.consume(header.data(), header.size());
        link_.consume(message.data(), message.size());
    }

    void request(uint8_t type, const Cloud::Wire::OperationRequest& request)
    {
        Cloud::Common::Helpers::SerializerImplementation message;
        ASSERT_TRUE(Messages::serializeOperation(request, type, nullptr, logger_, message));
        feed(Bytes(message.getData(), message.getData() + message.getSize()));
    }

    // Every message written so far, the init response first.
    std::vector<IncomingMessage> answers() const
    {
        std::vector<IncomingMessage> read;
        const auto pending = link_.pending();
        for (size_t at = 0; at + 7 <= pending.size();) {
            const uint32_t length = Cloud::Wire::Internal::BigEndian::read32(pending.data() + at + 1);
            read.push_back(Messages::deserializeOperation(pending.data() + at + 7, length - 7, nullptr, logger_));
            at += length;
        }
        return read;
    }

private:
    RoomService& service_;
    Cloud::Platform::ManualTickClock clock_;
    TcpClientLink link_{clock_, -1};
    Cloud::Common::Logger logger_;
};

TEST(ServiceKeys, AValueOutsideTheGroupAgreesOnNoKeyAndEncryptedRequestsAreThenDropped)
{
    RoomService service;
    const auto& prime = Cloud::Wire::Internal::KeyExchange::prime();
    Bytes primeLessOne(prime.begin(), prime.end());
    --primeLessOne.back();
    for (const Bytes& value : {Bytes{}, Bytes{1}, primeLessOne, Bytes(prime.begin(), prime.end())}) {
        HandFedClient client(service);
        Cloud::Wire::Parameters parameters;
        if (!value.empty()) {
            parameters.put(1, Cloud::Common::ValueObject<const unsigned char*>(value.data(), static_cast<int>(value.size())));
        }
        client.request(MessageType::InternalOperation, Cloud::Wire::OperationRequest(0, parameters));
        Bytes encrypted{Messages::kMagic, MessageType::Operation | Messages::kEncryptedBit};
        encrypted.resize(2 + 16, 0x10);
        client.feed(encrypted);

        const std::vector<IncomingMessage> answers = client.answers();
        ASSERT_EQ(answers.size(), 2u) << value.size();
        EXPECT_EQ(answers[1].type, MessageType::InternalOperationResponse);
        ASSERT_TRUE(answers[1].response);
        EXPECT_EQ(answers[1].response->getReturnCode(), ReturnCode::KeyExchangeFailed);
        EXPECT_EQ(answers[1].response->getParameterForCode(1).getType(), Cloud::Common::TypeCode::NIL);
    }
}

}  // namespace

}  // namespace RoomServer::Testing
