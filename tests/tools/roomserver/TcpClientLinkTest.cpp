#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "cloud/platform/TickClock.h"
#include "roomserver/TcpClientLink.h"
#include "tools/roomserver/StreamFrame.h"

namespace RoomServer::Testing {

namespace {

using Bytes = std::vector<uint8_t>;

struct Fed {
    Cloud::Platform::ManualTickClock clock{5000};
    TcpClientLink link{clock, -1};
    std::vector<Bytes> delivered;

    Fed()
    {
        link.setMessageHandler([this](ClientLink&, const uint8_t* bytes, size_t length) { delivered.emplace_back(bytes, bytes + length); });
    }
};

// The init request, a ping and two messages, cut into pieces of every size that splits them
// differently: each unit is taken whole, once, in order.
TEST(TcpClientLink, CutsTheStreamIntoUnitsWhateverPiecesItComesIn)
{
    const Bytes init = streamFrame(Bytes(41, 0xF3));
    const Bytes ping{0xF0, 0x01, 0x02, 0x03, 0x04};
    const Bytes first{0xF3, 0x02, 0xE2, 0x00, 0x00};
    const Bytes second(3000, 0x5A);
    Bytes stream = init;
    stream.insert(stream.end(), ping.begin(), ping.end());
    for (const Bytes& message : {first, second}) {
        const Bytes framed = streamFrame(message);
        stream.insert(stream.end(), framed.begin(), framed.end());
    }
    for (const size_t piece : {size_t{1}, size_t{2}, size_t{6}, size_t{7}, size_t{8}, size_t{1000}, stream.size()}) {
        Fed fed;
        for (size_t at = 0; at < stream.size(); at += piece) {
            fed.link.consume(stream.data() + at, std::min(piece, stream.size() - at));
        }
        EXPECT_EQ(fed.delivered, (std::vector<Bytes>{first, second})) << "pieces of " << piece;
        EXPECT_FALSE(fed.link.closed());
        // The init response as a frame, then the ping's answer echoing the client's tick.
        const Bytes initResponse = streamFrame({0xF3, 0x01, 0x00});
        const auto pending = fed.link.pending();
        ASSERT_EQ(pending.size(), initResponse.size() + 9);
        EXPECT_TRUE(std::equal(initResponse.begin(), initResponse.end(), pending.begin()));
        EXPECT_EQ(pending[initResponse.size()], 0xF0);
        EXPECT_TRUE(std::equal(ping.begin() + 1, ping.end(), pending.end() - 4));
    }
}

TEST(TcpClientLink, BadFrameLengthsAndSilenceEndTheLink)
{
    for (const uint32_t length : {0u, 6u, (1u << 20) + 8}) {
        Fed fed;
        const Bytes header{0xFB, static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 8),
                           static_cast<uint8_t>(length), 0, 1};
        fed.link.consume(header.data(), header.size());
        EXPECT_EQ(fed.link.ended(), LinkEnd::Protocol) << length;
    }
    Fed quiet;
    quiet.link.markLoggedIn();
    quiet.clock.advance(10000);
    EXPECT_FALSE(quiet.link.closed());
    quiet.clock.advance(1);
    EXPECT_EQ(quiet.link.ended(), LinkEnd::Silence);

    // A frame announced and then given a byte a second is silence too.
    Fed trickling;
    trickling.link.markLoggedIn();
    const Bytes announced = streamFrame(Bytes(100, 0xF3));
    for (size_t at = 0; at < 12; ++at) {
        trickling.link.consume(&announced[at], 1);
        trickling.clock.advance(1000);
    }
    EXPECT_EQ(trickling.link.ended(), LinkEnd::Silence);
}

// However often its client pings, a link on which the client has not logged in ends at its login
// deadline; once the client has, its pings keep the link.
TEST(TcpClientLink, PingsKeepOnlyALinkWhoseClientLoggedIn)
{
    const Bytes init = streamFrame(Bytes(41, 0xF3));
    const Bytes ping{0xF0, 0x01, 0x02, 0x03, 0x04};
    for (const bool loggedIn : {false, true}) {
        Fed fed;
        fed.link.consume(init.data(), init.size());
        if (loggedIn) fed.link.markLoggedIn();
        uint32_t lasted = 0;
        for (; lasted < 60000 && !fed.link.closed(); lasted += 500) {
            fed.clock.advance(500);
            fed.link.consume(ping.data(), ping.size());
            fed.link.service();
        }
        EXPECT_EQ(lasted, loggedIn ? 60000 : ClientLink::kLoginLimit + 500) << loggedIn;
        if (!loggedIn) {
            EXPECT_EQ(fed.link.ended(), LinkEnd::LoginDeadline);
        }
    }
}

// Before its client logs in, a link takes no more than a login needs, in one unit or in many; once
// the client has logged in, it takes units up to the largest the wire carries.
TEST(TcpClientLink, BeforeItsClientLogsInALinkTakesNoMoreThanALoginNeeds)
{
    const Bytes init = streamFrame(Bytes(41, 0xF3));
    const size_t limit = ClientLink::kBytesBeforeLogin;
    struct Case {
        const char* what;
        std::vector<Bytes> units;
    };
    const Case cases[] = {
        {"one large unit", {streamFrame(Bytes(limit, 0xF3))}},
        {"many small units", std::vector<Bytes>(limit / 1000 + 1, streamFrame(Bytes(1000, 0xF3)))},
        {"the largest unit", {streamFrame(Bytes((1u << 20) - 1, 0xF3))}},
    };
    for (const Case& c : cases) {
        for (const bool loggedIn : {false, true}) {
            Fed fed;
            fed.link.consume(init.data(), init.size());
            if (loggedIn) fed.link.markLoggedIn();
            for (const Bytes& unit : c.units) {
                fed.link.consume(unit.data(), unit.size());
                fed.link.service();
            }
            if (loggedIn) {
                EXPECT_FALSE(fed.link.closed()) << c.what;
                EXPECT_EQ(fed.delivered.size(), c.units.size()) << c.what;
            } else {
                EXPECT_EQ(fed.link.ended(), LinkEnd::Protocol) << c.what;
            }
        }
    }
}

// A unit larger than a link's own bytes is read with what the service lends, all it needs or
// nothing. A client that sends such a unit at a trickle keeps its loan only while nobody waits for
// one at a client's pace: once its bytes have come slower than that, a link whose client sent its
// unit at once takes the loan back and the trickler's link ends; until then the waiter waits, which
// is no silence. A waiter that trickles its own unit takes nobody's loan.
TEST(TcpClientLink, ALargeUnitIsReadWithWhatTheServiceLendsAndATrickleGivesItsLoanUp)
{
    constexpr size_t kLarge = 3 * TcpClientLink::kOwnBytes;
    ReadBudget budget(kLarge);
    Cloud::Platform::ManualTickClock clock{5000};
    struct Client {
        int end = -1;
        std::unique_ptr<TcpClientLink> link;
        std::vector<Bytes> delivered;
    };
    const auto connected = [&](Client& client) {
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends), 0);
        client.end = ends[0];
        client.link = std::make_unique<TcpClientLink>(clock, ends[1], &budget);
        client.link->setMessageHandler([&client](ClientLink&, const uint8_t* bytes, size_t length) {
            client.delivered.emplace_back(bytes, bytes + length);
        });
        client.link->markLoggedIn();
        const Bytes init = streamFrame({0xF3});
        ASSERT_EQ(::send(client.end, init.data(), init.size(), 0), static_cast<ssize_t>(init.size()));
    };
    const auto sendPart = [](const Client& client, const Bytes& bytes, size_t from, size_t to) {
        ASSERT_EQ(::send(client.end, bytes.data() + from, to - from, 0), static_cast<ssize_t>(to - from));
    };
    Client trickler;
    Client slowWaiter;
    Client waiter;
    for (Client* client : {&trickler, &slowWaiter, &waiter}) connected(*client);
    const Bytes unit = streamFrame(Bytes(kLarge, 0x5A));
    // The trickler sends half of its unit and is lent the rest; the slow waiter its first few
    // kilobytes, the waiter all of its unit.
    sendPart(trickler, unit, 0, unit.size() / 2);
    trickler.link->service();
    sendPart(slowWaiter, unit, 0, TcpClientLink::kOwnBytes / 2);
    slowWaiter.link->service();
    sendPart(waiter, unit, 0, unit.size());
    clock.advance(100);
    sendPart(slowWaiter, unit, TcpClientLink::kOwnBytes / 2, TcpClientLink::kOwnBytes + 1);
    const auto serviceAll = [&] {
        for (Client* client : {&slowWaiter, &waiter, &trickler}) client->link->service();
    };
    // Lent a moment ago: both wait.
    for (const uint32_t later : {0u, 150u}) {
        clock.advance(later);
        serviceAll();
        EXPECT_TRUE(waiter.delivered.empty()) << later;
        EXPECT_TRUE(slowWaiter.delivered.empty()) << later;
        EXPECT_FALSE(waiter.link->closed()) << "waiting on the service counted as silence";
        EXPECT_FALSE(trickler.link->closed());
    }
    // Half of the unit in a second is a trickle: the slow waiter cannot take the loan, the waiter
    // does.
    clock.advance(750);
    slowWaiter.link->service();
    EXPECT_FALSE(trickler.link->closed());
    waiter.link->service();
    ASSERT_EQ(waiter.delivered.size(), 1u);
    EXPECT_EQ(waiter.delivered.front().size(), kLarge);
    EXPECT_EQ(trickler.link->ended(), LinkEnd::ReadLoanTakenBack);
    EXPECT_TRUE(slowWaiter.delivered.empty());
    trickler.link.reset();
    EXPECT_EQ(budget.left(), kLarge);
    for (const Client* client : {&trickler, &slowWaiter, &waiter}) ::close(client->end);
}

// A large unit that finds too little of the budget has its turn: what comes free is kept for it,
// and a smaller unit asking after it waits until it has been lent all it needs.
TEST(TcpClientLink, ALargeUnitWaitingForTheBudgetIsNotOvertakenBySmallerOnes)
{
    constexpr size_t kOwn = TcpClientLink::kOwnBytes;
    ReadBudget budget(5 * kOwn);
    Cloud::Platform::ManualTickClock clock{5000};
    struct Client {
        int end = -1;
        std::unique_ptr<TcpClientLink> link;
        size_t delivered = 0;
    };
    std::vector<Client> clients(3);
    for (Client& client : clients) {
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends), 0);
        client.end = ends[0];
        client.link = std::make_unique<TcpClientLink>(clock, ends[1], &budget);
        client.link->setMessageHandler([&client](ClientLink&, const uint8_t*, size_t) { ++client.delivered; });
        client.link->markLoggedIn();
    }
    Client& lent = clients[0];
    Client& large = clients[1];
    Client& small = clients[2];
    // Each unit follows the init request; the first client sends half of its own.
    const auto stream = [](size_t size) {
        Bytes bytes = streamFrame({0xF3});
        const Bytes unit = streamFrame(Bytes(size, 0x5A));
        bytes.insert(bytes.end(), unit.begin(), unit.end());
        return bytes;
    };
    const Bytes lentStream = stream(3 * kOwn);
    const size_t half = lentStream.size() / 2;
    ASSERT_EQ(::send(lent.end, lentStream.data(), half, 0), static_cast<ssize_t>(half));
    lent.link->service();
    for (const auto& [client, size] : {std::pair{&large, 4 * kOwn}, std::pair{&small, 3 * kOwn}}) {
        const Bytes bytes = stream(size);
        ASSERT_EQ(::send(client->end, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
        client->link->service();
        EXPECT_EQ(client->delivered, 0u);
    }
    // The first unit is taken and its loan paid back: enough for either, and it is the large one's.
    ASSERT_EQ(::send(lent.end, lentStream.data() + half, lentStream.size() - half, 0),
              static_cast<ssize_t>(lentStream.size() - half));
    lent.link->service();
    EXPECT_EQ(lent.delivered, 1u);
    small.link->service();
    EXPECT_EQ(small.delivered, 0u);
    large.link->service();
    EXPECT_EQ(large.delivered, 1u);
    small.link->service();
    EXPECT_EQ(small.delivered, 1u);
    for (const Client& client : clients) ::close(client.end);
}

TEST(TcpClientLink, TakesABoundedShareOfUnitsAndBytesAServiceAndGivesUpAClientThatDoesNotRead)
{
    Fed fed;
    fed.link.markLoggedIn();
    Bytes stream = streamFrame({0xF3});  // the init request
    for (int i = 0; i < 3 * TcpClientLink::kUnitsPerService; ++i) {
        const Bytes message = streamFrame({0xF3, static_cast<uint8_t>(i)});
        stream.insert(stream.end(), message.begin(), message.end());
    }
    fed.link.consume(stream.data(), stream.size());
    EXPECT_EQ(fed.delivered.size(), static_cast<size_t>(TcpClientLink::kUnitsPerService - 1));
    fed.link.service();
    EXPECT_EQ(fed.delivered.size(), static_cast<size_t>(2 * TcpClientLink::kUnitsPerService - 1));
    EXPECT_EQ(fed.delivered.back(), (Bytes{0xF3, static_cast<uint8_t>(2 * TcpClientLink::kUnitsPerService - 2)}));

    // Large units are counted by their bytes: a service takes units until its share of bytes is
    // spent, so a unit larger than the share still goes whole, and what follows it waits.
    Fed large;
    large.link.markLoggedIn();
    Bytes big = streamFrame({0xF3});
    for (int i = 0; i < 6; ++i) {
        const Bytes message = streamFrame(Bytes(TcpClientLink::kBytesPerService / 2 - 7, static_cast<uint8_t>(i)));
        big.insert(big.end(), message.begin(), message.end());
    }
    const Bytes huge = streamFrame(Bytes(2 * TcpClientLink::kBytesPerService, 0x77));
    const Bytes small = streamFrame({0xF3, 0x01});
    for (const Bytes* more : {&huge, &small}) big.insert(big.end(), more->begin(), more->end());
    large.link.consume(big.data(), big.size());
    EXPECT_EQ(large.delivered.size(), 2u);
    for (const size_t expected : {4u, 6u, 7u, 8u}) {
        large.link.service();
        EXPECT_EQ(large.delivered.size(), expected);
    }
    EXPECT_EQ(large.delivered[6].size(), 2 * TcpClientLink::kBytesPerService);

    // While much of what it was sent is unread, its requests wait; far too much ends the link.
    const Bytes answer(TcpClientLink::kUnreadPause, 0);
    fed.link.send(answer.data(), answer.size());
    fed.link.service();
    EXPECT_EQ(fed.delivered.size(), static_cast<size_t>(2 * TcpClientLink::kUnitsPerService - 1));
    EXPECT_FALSE(fed.link.closed());
    for (size_t sent = 0; sent <= TcpClientLink::kUnreadLimit / answer.size() && !fed.link.closed(); ++sent) {
        fed.link.send(answer.data(), answer.size());
    }
    EXPECT_EQ(fed.link.ended(), LinkEnd::Unread);
    EXPECT_TRUE(fed.link.pending().empty()) << "what it could never read is let go of";
}

}  // namespace

}  // namespace RoomServer::Testing
