#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cloud/common/UTF8String.h"
#include "cloud/common/ValueObject.h"
#include "cloud/platform/TickClock.h"
#include "roomserver/RoomService.h"
#include "tools/roomserver/HandFedClient.h"

namespace RoomServer::Testing {

namespace {

using Bytes = std::vector<uint8_t>;
using Cloud::Common::Hashtable;
using Cloud::Common::JString;
using Cloud::Common::Object;
using Cloud::Common::ValueObject;
using Cloud::Wire::OperationRequest;
using Role = RoomService::Role;

OperationRequest request(uint8_t code, std::initializer_list<std::pair<uint8_t, Object>> entries = {})
{
    Cloud::Wire::Parameters parameters;
    for (const auto& [key, value] : entries) parameters.put(key, value);
    return OperationRequest(code, parameters);
}

// A service on a clock that moves only when told, and its clients fed by hand: budgets refill
// only when the test says time passed.
class Budgets : public ::testing::Test {
protected:
    std::string secret()
    {
        HandFedClient client(service);
        client.request(request(230, {{224, ValueObject<JString>(u"app")}, {210, ValueObject<JString>(u"eu")}}));
        const auto answers = client.answers();
        if (answers.size() < 2 || !answers.back().response) return {};
        return Cloud::Common::UTF8String(
                   ValueObject<JString>(answers.back().response->getParameterForCode(221)).getDataCopy())
            .cstr();
    }

    std::unique_ptr<HandFedClient> loggedIn(Role role, const std::string& withSecret)
    {
        auto client = std::make_unique<HandFedClient>(service, role);
        client->request(request(230, {{221, ValueObject<JString>(JString(withSecret.c_str()))}}));
        EXPECT_EQ(client->lastReturnCode(), ReturnCode::Ok);
        return client;
    }

    // A player in the room, which is made when missing with the room properties given.
    std::unique_ptr<HandFedClient> player(const char16_t* room, const Hashtable& roomProperties = Hashtable())
    {
        auto client = loggedIn(Role::Game, secret());
        client->request(request(226, {{255, ValueObject<JString>(room)},
                                      {215, ValueObject<unsigned char>(1)},
                                      {248, ValueObject<Hashtable>(roomProperties)}}));
        return client;
    }

    Cloud::Platform::ManualTickClock clock{5000};
    RoomService service{clock};
};

// Once its budget is spent, a client's request is refused before it is read: even one whose
// parameters would not read is answered, by its code.
TEST_F(Budgets, RequestsBeyondTheBudgetAreRefusedUnread)
{
    HandFedClient client(service);
    const int burst = static_cast<int>(ClientLimit::RequestBurst);
    for (int i = 0; i < burst; ++i) {
        client.request(request(220));
        ASSERT_EQ(client.lastReturnCode(), ReturnCode::Ok) << i;
    }
    // Code 220, then a parameter count that runs far past the end.
    client.feed({0xF3, 0x02, 220, 0x7F, 0xFF});
    EXPECT_EQ(client.answerCount(), static_cast<size_t>(burst) + 1);
    EXPECT_EQ(client.lastReturnCode(), ReturnCode::LimitReached);

    clock.advance(1000);
    client.request(request(220));
    EXPECT_EQ(client.lastReturnCode(), ReturnCode::Ok);
}

// A table beyond the limit is refused as soon as its count is read: its entries, here bytes that
// are no values at all, are never read.
TEST_F(Budgets, TablesBeyondTheLimitAreRefusedAtTheirCount)
{
    const auto ana = player(u"big");
    const uint16_t count = 30000;
    Bytes setProperties{
        0xF3, 0x02, 252, 0x00, 0x01, 251, 'h', static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count & 0xFF)};
    setProperties.resize(setProperties.size() + 2 * count, 0);
    const size_t before = ana->answerCount();
    ana->feed(setProperties);
    ASSERT_EQ(ana->answerCount(), before + 1);
    EXPECT_EQ(ana->lastReturnCode(), ReturnCode::LimitReached);

    // A table beyond the limit anywhere in a request: here an event's content.
    Hashtable content;
    for (unsigned i = 0; i <= ClientLimit::Properties; ++i) content.put(static_cast<int>(i), 0);
    ana->request(request(253, {{244, ValueObject<unsigned char>(1)}, {245, ValueObject<Hashtable>(content)}}));
    EXPECT_EQ(ana->lastReturnCode(), ReturnCode::LimitReached);
}

// One member changing a large table of its own as fast as the request budget allows: what its
// updates make the service send to the others is charged to it, so it is held to the byte budget
// and the others are sent only what that budget covers.
TEST_F(Budgets, AMembersBytesCoverWhatItsRequestsMakeTheServiceSend)
{
    const auto ana = player(u"trio");
    const auto ben = player(u"trio");
    const auto cid = player(u"trio");
    Hashtable table;
    for (unsigned i = 0; i + 1 < ClientLimit::Properties; ++i)
        table.put(JString(u"key") += static_cast<int>(i), static_cast<int>(i));
    const OperationRequest update = request(252, {{251, ValueObject<Hashtable>(table)}, {254, ValueObject<int>(1)}});
    const size_t updateBytes = HandFedClient::message(Cloud::Wire::Internal::MessageType::Operation, update).size();
    const size_t benBefore = ben->answerCount();
    const size_t cidBefore = cid->answerCount();

    const int tries = static_cast<int>(ClientLimit::RequestBurst) - 10;
    int accepted = 0;
    for (int i = 0; i < tries; ++i) {
        ana->request(update);
        accepted += ana->lastReturnCode() == ReturnCode::Ok ? 1 : 0;
    }
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, tries);
    // In and out to two others, each update costs about three times its size.
    EXPECT_LE(static_cast<double>(accepted - 1) * 3 * static_cast<double>(updateBytes), ClientLimit::ByteBurst);
    EXPECT_EQ(ben->answerCount() - benBefore, static_cast<size_t>(accepted));
    EXPECT_EQ(cid->answerCount() - cidBefore, static_cast<size_t>(accepted));

    // The others are not held back, and time repays the budget.
    ben->request(request(253, {{244, ValueObject<unsigned char>(1)}}));
    const auto toAna = ana->answers();
    ASSERT_TRUE(toAna.back().event);
    EXPECT_EQ(toAna.back().event->getCode(), 1);
    clock.advance(3000);
    ana->request(update);
    EXPECT_EQ(ana->lastReturnCode(), ReturnCode::Ok);
}

// However many players a room's creator allows, or when it sets no limit, a room holds at most
// the service's own number.
TEST_F(Budgets, ARoomHoldsAtMostTheServicesNumberOfPlayers)
{
    struct Case {
        const char16_t* room;
        int limit;  // 0: none set
    };
    for (const Case& c : {Case{u"unlimited", 0}, Case{u"huge", 255}}) {
        Hashtable properties;
        if (c.limit != 0) properties.put(static_cast<unsigned char>(255), static_cast<unsigned char>(c.limit));
        std::vector<std::unique_ptr<HandFedClient>> players;
        for (int i = 0; i < Room::kMaxPlayers; ++i) {
            players.push_back(player(c.room, properties));
            ASSERT_EQ(players.back()->lastReturnCode(), ReturnCode::Ok) << i;
        }
        const auto late = player(c.room, properties);
        EXPECT_EQ(late->lastReturnCode(), ReturnCode::RoomFull) << c.limit;
    }
}

}  // namespace

}  // namespace RoomServer::Testing
