#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cloud/common/UTF8String.h"
#include "cloud/common/ValueObject.h"
#include "cloud/platform/TickClock.h"
#include "roomserver/RoomService.h"
#include "tools/roomserver/HandFedClient.h"
#include "tools/roomserver/RawClient.h"

namespace RoomServer::Testing {

namespace {

using Bytes = std::vector<uint8_t>;
using Cloud::Common::Hashtable;
using Cloud::Common::JString;
using Cloud::Common::Object;
using Cloud::Common::ValueObject;
using Cloud::Wire::OperationRequest;
using Role = RoomService::Role;

// A service on a clock that moves only when told, and its clients fed by hand: budgets refill
// only when the test says time passed.
class Budgets : public ::testing::Test {
protected:
    std::string secret()
    {
        HandFedClient client(service);
        client.request(secretRequest());
        const auto answers = client.answers();
        if (answers.size() < 2 || !answers.back().response) return {};
        return Cloud::Common::UTF8String(
                   ValueObject<JString>(answers.back().response->getParameterForCode(221)).getDataCopy())
            .cstr();
    }

    std::unique_ptr<HandFedClient> loggedIn(Role role, const std::string& withSecret)
    {
        auto client = std::make_unique<HandFedClient>(service, role);
        client->request(operationRequest(230, {{221, ValueObject<JString>(JString(withSecret.c_str()))}}));
        EXPECT_EQ(client->lastReturnCode(), ReturnCode::Ok);
        return client;
    }

    // A player in the room, which is made when missing with the room properties given.
    std::unique_ptr<HandFedClient> player(const char16_t* room, const Hashtable& roomProperties = Hashtable())
    {
        auto client = loggedIn(Role::Game, secret());
        client->request(operationRequest(226, {{255, ValueObject<JString>(room)},
                                               {215, ValueObject<unsigned char>(1)},
                                               {248, ValueObject<Hashtable>(roomProperties)}}));
        return client;
    }

    Cloud::Platform::ManualTickClock clock{5000};
    RoomService service{clock};
};

// Once its budget is spent, a logged-in client's requests wait, in order, until it refills; once
// as many wait as may, the next is refused before it is read: even one whose parameters would not
// read is answered, by its code.
TEST_F(Budgets, RequestsBeyondTheBudgetWaitAndBeyondThatAreRefusedUnread)
{
    HandFedClient client(service);
    const int burst = static_cast<int>(ClientLimit::RequestBurst);
    client.request(secretRequest());
    for (int i = 1; i < burst; ++i) {
        client.request(operationRequest(220));
        ASSERT_EQ(client.lastReturnCode(), ReturnCode::Ok) << i;
    }
    for (int i = 0; i < burst; ++i) client.request(operationRequest(220));
    EXPECT_EQ(client.answerCount(), static_cast<size_t>(burst));
    // Code 220, then a parameter count that runs far past the end.
    client.feed({0xF3, 0x02, 220, 0x7F, 0xFF});
    EXPECT_EQ(client.answerCount(), static_cast<size_t>(burst) + 1);
    EXPECT_EQ(client.lastReturnCode(), ReturnCode::LimitReached);

    clock.advance(1000);
    service.step();
    const auto answers = client.answers();
    ASSERT_EQ(answers.size(), 1 + 2 * static_cast<size_t>(burst) + 1);
    for (size_t i = 1 + static_cast<size_t>(burst) + 1; i < answers.size(); ++i) {
        ASSERT_TRUE(answers[i].response);
        EXPECT_EQ(answers[i].response->getReturnCode(), ReturnCode::Ok) << i;
    }
    clock.advance(1000);
    client.request(operationRequest(220));
    EXPECT_EQ(client.lastReturnCode(), ReturnCode::Ok);
}

// Only a logged-in client's requests wait beyond its budgets, and all such clients' together no
// more than a bound: a client that has not logged in is answered at once, beyond its request budget
// too, and once the waiting requests of many players reach the bound the next are refused, until
// some of those players go with what they held.
TEST_F(Budgets, OnlyPlayersRequestsWaitAndAllOfThemWithinABound)
{
    HandFedClient stranger(service, Role::Game);
    const int burst = static_cast<int>(ClientLimit::RequestBurst);
    for (int i = 0; i < burst + 50; ++i) stranger.request(operationRequest(229));
    EXPECT_EQ(stranger.answerCount(), static_cast<size_t>(burst + 50));
    EXPECT_EQ(stranger.lastReturnCode(), ReturnCode::LimitReached);

    Hashtable bulk;
    bulk.put(JString(u"bulk"), byteArray(900 * 1000, 7));
    const OperationRequest change = operationRequest(252, {{251, ValueObject<Hashtable>(bulk)}});
    const size_t changeBytes = HandFedClient::message(Cloud::Wire::Internal::MessageType::Operation, change).size();
    // How many of eight changes were left waiting.
    const auto waiting = [&change](HandFedClient& client) {
        constexpr int kChanges = 8;
        const size_t before = client.answerCount();
        for (int i = 0; i < kChanges; ++i) client.request(change);
        return kChanges - static_cast<int>(client.answerCount() - before);
    };
    std::vector<std::unique_ptr<HandFedClient>> players;
    int waitingInAll = 0;
    while (players.size() < ClientLimit::HeldBytesInAll / ClientLimit::HeldBytes + 2) {
        players.push_back(loggedIn(Role::Game, secret()));
        waitingInAll += waiting(*players.back());
    }
    EXPECT_GT(waitingInAll, 0);
    EXPECT_LE(static_cast<size_t>(waitingInAll) * changeBytes, ClientLimit::HeldBytesInAll);
    EXPECT_EQ(waiting(*loggedIn(Role::Game, secret())), 0);

    players.erase(players.begin(), players.begin() + 2);
    EXPECT_GT(waiting(*loggedIn(Role::Game, secret())), 0) << "what the players that went held was kept";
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
    ana->request(operationRequest(253, {{244, ValueObject<unsigned char>(1)}, {245, ValueObject<Hashtable>(content)}}));
    EXPECT_EQ(ana->lastReturnCode(), ReturnCode::LimitReached);
}

// One member changing a large table of its own as fast as the request budget allows: its changes
// are held to its property budget, so the others are sent only what that covers, and they are not
// held back. What goes beyond the budget waits and then goes in order; beyond what may wait, it is
// refused.
TEST_F(Budgets, AMembersPropertyChangesAreHeldToItsBudget)
{
    auto ana = player(u"trio");
    const auto ben = player(u"trio");
    const auto cid = player(u"trio");
    Hashtable table;
    for (unsigned i = 0; i + 1 < ClientLimit::Properties; ++i)
        table.put(JString(u"key") += static_cast<int>(i), static_cast<int>(i));
    const OperationRequest update =
        operationRequest(252, {{251, ValueObject<Hashtable>(table)}, {254, ValueObject<int>(1)}});
    const size_t updateBytes = HandFedClient::message(Cloud::Wire::Internal::MessageType::Operation, update).size();
    const size_t anaBefore = ana->answerCount();
    const size_t benBefore = ben->answerCount();
    const size_t cidBefore = cid->answerCount();

    const int tries = 2 * static_cast<int>(ClientLimit::RequestBurst);
    for (int i = 0; i < tries; ++i) ana->request(update);
    const auto counts = [&] {
        int accepted = 0;
        int refused = 0;
        const auto answers = ana->answers();
        for (size_t i = 1 + anaBefore; i < answers.size(); ++i) {
            if (!answers[i].response) continue;
            accepted += answers[i].response->getReturnCode() == ReturnCode::Ok ? 1 : 0;
            refused += answers[i].response->getReturnCode() == ReturnCode::LimitReached ? 1 : 0;
        }
        return std::pair(accepted, refused);
    };
    const auto [accepted, refused] = counts();
    EXPECT_GT(accepted, 0);
    EXPECT_LE(static_cast<double>(accepted - 1) * static_cast<double>(updateBytes), ClientLimit::PropertyByteBurst);
    EXPECT_GT(refused, 0);
    const int held = tries - accepted - refused;
    EXPECT_GT(held, 0);
    EXPECT_EQ(ben->answerCount() - benBefore, static_cast<size_t>(accepted));
    EXPECT_EQ(cid->answerCount() - cidBefore, static_cast<size_t>(accepted));

    // The others are not held back.
    ben->request(operationRequest(253, {{244, ValueObject<unsigned char>(1)}}));
    const auto toAna = ana->answers();
    ASSERT_TRUE(toAna.back().event);
    EXPECT_EQ(toAna.back().event->getCode(), 1);

    // Time repays the budget: what waited goes, a second's worth at a time.
    const double perSecond = ClientLimit::PropertyBytesPerSecond / static_cast<double>(updateBytes);
    clock.advance(1000);
    service.step();
    const int afterASecond = counts().first - accepted;
    EXPECT_GE(afterASecond, static_cast<int>(perSecond) - 1);
    EXPECT_LE(afterASecond, static_cast<int>(perSecond) + 1);
    for (int second = 0; second < 120 && counts().first < accepted + held; ++second) {
        clock.advance(1000);
        service.step();
    }
    EXPECT_EQ(counts(), std::pair(accepted + held, refused));
    EXPECT_EQ(ben->answerCount() - benBefore, static_cast<size_t>(accepted + held));

    // A client that leaves while its requests wait takes them along: the others hear only that it
    // left.
    for (int i = 0; i < tries; ++i) ana->request(update);
    const size_t beforeLeaving = ben->answerCount();
    ana.reset();
    clock.advance(60 * 1000);
    service.step();
    EXPECT_EQ(ben->answerCount(), beforeLeaving + 1);
}

// A player's next small events after one large legal message are all delivered: not one is
// refused, whether the room is of two and the message an event near the wire's limit, or the room
// is full and the message a player table of nearly a megabyte.
TEST_F(Budgets, OneLargeLegalMessageLeavesTheNextEventsFlowing)
{
    struct Case {
        const char16_t* room;
        int players;
        bool table;  // a player table, else an event to every player
    };
    constexpr int kEvents = 1000;
    for (const Case c : {Case{u"pair", 2, false}, Case{u"full", Room::kMaxPlayers, true}}) {
        std::vector<std::unique_ptr<HandFedClient>> players;
        for (int i = 0; i < c.players; ++i) players.push_back(player(c.room));
        HandFedClient& sender = *players.front();
        HandFedClient& other = *players.back();
        const OperationRequest large = [&] {
            if (c.table) {
                Hashtable table;
                for (int i = 0; i < 999; ++i) table.put(JString(u"key") += i, byteArray(1000, 7));
                return operationRequest(252, {{251, ValueObject<Hashtable>(table)}, {254, ValueObject<int>(1)}});
            }
            return operationRequest(253, {{244, ValueObject<unsigned char>(1)},
                                          {246, ValueObject<unsigned char>(1)},
                                          {245, byteArray(1000000, 7)}});
        }();
        sender.request(large);
        const size_t before = other.answerCount();
        const size_t senderBefore = sender.answerCount();
        const std::vector<unsigned char> small(100, 1);
        // A game's pace: an event every frame.
        for (int i = 0; i < kEvents; ++i) {
            sender.request(operationRequest(
                253, {{244, ValueObject<unsigned char>(2)},
                      {245, ValueObject<const unsigned char*>(small.data(), static_cast<int>(small.size()))}}));
            clock.advance(16);
            service.step();
        }
        EXPECT_EQ(other.answerCount() - before, static_cast<size_t>(kEvents)) << c.players;
        EXPECT_EQ(sender.answerCount(), senderBefore) << "no refusal; " << sender.lastReturnCode();
        players.clear();
    }
}

// A client raising the largest events again and again is held to its byte budget: the others are
// sent what the budget covers, what goes beyond waits, and beyond what may wait it is refused.
TEST_F(Budgets, AFloodOfLargeEventsIsHeldToTheByteBudget)
{
    const auto ana = player(u"pair");
    const auto ben = player(u"pair");
    const OperationRequest large =
        operationRequest(253, {{244, ValueObject<unsigned char>(1)}, {245, byteArray(1000000, 7)}});
    const size_t largeBytes = HandFedClient::message(Cloud::Wire::Internal::MessageType::Operation, large).size();
    const size_t before = ben->answerCount();
    constexpr int kTries = 40;
    constexpr int kSeconds = 10;
    for (int i = 0; i < kTries; ++i) ana->request(large);
    EXPECT_EQ(ana->lastReturnCode(), ReturnCode::LimitReached);
    for (int second = 0; second < kSeconds; ++second) {
        clock.advance(1000);
        service.step();
    }
    // Each event costs its bytes in and out.
    const size_t relayed = ben->answerCount() - before;
    EXPECT_GT(relayed, 0u);
    EXPECT_LE(static_cast<double>(relayed - 1) * 2 * static_cast<double>(largeBytes),
              ClientLimit::ByteBurst + kSeconds * ClientLimit::BytesPerSecond);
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
