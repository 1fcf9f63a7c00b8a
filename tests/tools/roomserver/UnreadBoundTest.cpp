#include "roomserver/UnreadBound.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "cloud/platform/TickClock.h"
#include "roomserver/TcpClientLink.h"

namespace RoomServer::Testing {

namespace {

constexpr size_t kBound = 1u << 20;
constexpr size_t kKilobyte = 1000;

// Links on a clock that moves only when told, counted against a bound of a megabyte. A link without
// a socket keeps all it is sent: its client reads nothing.
struct Bounded {
    TcpClientLink& link(int socket = -1)
    {
        links.push_back(std::make_unique<TcpClientLink>(clock, socket));
        links.back()->setUnreadBound(&bound);
        return *links.back();
    }
    static void send(TcpClientLink& link, size_t bytes)
    {
        const std::vector<uint8_t> message(bytes, 0x5A);
        link.send(message.data(), message.size());
    }

    Cloud::Platform::ManualTickClock clock{5000};
    UnreadBound bound{clock, kBound};
    std::vector<std::unique_ptr<TcpClientLink>> links;
};

// Beyond the bound, of the links that have not caught up for a while, the one that holds the most
// the longest gives way; one that was just sent its bytes, however many, has had no time to read
// them. A link that gave way holds nothing and is sent nothing more.
TEST(UnreadBound, BeyondItTheLinkThatHoldsMostTheLongestWithoutReadingGivesWay)
{
    Bounded service;
    TcpClientLink& early = service.link();
    Bounded::send(early, 300 * kKilobyte);
    service.clock.advance(UnreadBound::kNotReading);
    TcpClientLink& later = service.link();
    Bounded::send(later, 300 * kKilobyte);
    service.clock.advance(UnreadBound::kNotReading);
    TcpClientLink& player = service.link();
    Bounded::send(player, 600 * kKilobyte);
    EXPECT_EQ(early.ended(), LinkEnd::Unread);
    EXPECT_FALSE(later.closed());
    EXPECT_FALSE(player.closed());
    EXPECT_LE(service.bound.held(), kBound);
    EXPECT_TRUE(early.pending().empty());
    Bounded::send(early, kKilobyte);
    EXPECT_TRUE(early.pending().empty());

    // The player's client has not read for a while now, and it holds the most.
    service.clock.advance(2 * UnreadBound::kNotReading);
    TcpClientLink& newcomer = service.link();
    Bounded::send(newcomer, 200 * kKilobyte);
    EXPECT_TRUE(player.closed());
    EXPECT_FALSE(later.closed());
    EXPECT_FALSE(newcomer.closed());
    EXPECT_LE(service.bound.held(), kBound);
}

// A client that reads keeps its link beyond the bound: one that caught up a moment ago however long
// it has been sent to, and the links that were all just sent what they hold. What a link that is
// gone held counts no more.
TEST(UnreadBound, ClientsThatReadKeepTheirLinksBeyondIt)
{
    Bounded service;
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends), 0);
    TcpClientLink& reader = service.link(ends[1]);
    std::vector<uint8_t> read(1u << 20);
    for (int second = 0; second < 4; ++second) {
        Bounded::send(reader, 400 * kKilobyte);
        reader.service();
        ASSERT_GT(::recv(ends[0], read.data(), read.size(), 0), 0);
        service.clock.advance(2 * UnreadBound::kNotReading);
    }
    do {
        reader.service();
    } while (::recv(ends[0], read.data(), read.size(), MSG_DONTWAIT) > 0);
    ASSERT_TRUE(reader.pending().empty()) << "the reader caught up";
    Bounded::send(reader, 400 * kKilobyte);
    TcpClientLink& host = service.link();
    TcpClientLink& guest = service.link();
    Bounded::send(host, 600 * kKilobyte);
    Bounded::send(guest, 600 * kKilobyte);
    for (const TcpClientLink* link : {&reader, &host, &guest}) EXPECT_FALSE(link->closed());
    EXPECT_GT(service.bound.held(), kBound);
    service.links.erase(service.links.begin() + 1, service.links.end());
    EXPECT_EQ(service.bound.held(), reader.pending().size());
    ::close(ends[0]);
}

}  // namespace

}  // namespace RoomServer::Testing
