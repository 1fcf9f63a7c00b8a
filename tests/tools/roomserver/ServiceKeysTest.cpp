/*
 * Checks that a key exchange fails for client values that would make the shared secret
 * predictable. One service meets a new client for each value, which sends its exchange request and
 * then a message marked encrypted. The answers are read only after both, so their count shows
 * whether the second was answered.
 */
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
#include "tools/roomserver/HandFedClient.h"

namespace RoomServer::Testing {

namespace {

using Bytes = std::vector<uint8_t>;
using Cloud::Wire::Internal::IncomingMessage;
using Cloud::Wire::Internal::Messages;
namespace MessageType = Cloud::Wire::Internal::MessageType;

TEST(ServiceKeys, AValueOutsideTheGroupAgreesOnNoKeyAndEncryptedRequestsAreThenDropped)
{
    RoomService service;
    const auto& prime = Cloud::Wire::Internal::KeyExchange::prime();
    Bytes primeLessOne(prime.begin(), prime.end());
    // The prime is odd, so its last byte is not zero and the decrement borrows from no other byte.
    --primeLessOne.back();
    // Raised to any positive power modulo the prime, 1 stays 1, the prime less one gives 1 or
    // itself, and the prime gives 0. The empty value sends no parameter at all.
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
        // A third answer would mean the encrypted message got one.
        ASSERT_EQ(answers.size(), 2u) << value.size();
        EXPECT_EQ(answers[1].type, MessageType::InternalOperationResponse);
        ASSERT_TRUE(answers[1].response);
        EXPECT_EQ(answers[1].response->getReturnCode(), ReturnCode::KeyExchangeFailed);
        EXPECT_EQ(answers[1].response->getParameterForCode(1).getType(), Cloud::Common::TypeCode::NIL);
    }
}

}  // namespace

}  // namespace RoomServer::Testing
