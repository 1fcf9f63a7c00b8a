#include <gtest/gtest.h>
#include <poll.h>

#include <cerrno>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cloud/platform/TickClock.h"
#include "roomserver/RoomService.h"
#include "roomserver/ServerPort.h"
#include "tools/roomserver/LoopbackLinks.h"

namespace RoomServer::Testing {

namespace {

using Stage = LoopbackLink::Stage;
using Links = std::vector<std::unique_ptr<LoopbackLink>>;

constexpr uint32_t kServer = loopback(0, 0, 1);

// A port on a hand-driven clock, with the messages its links delivered.
struct Port {
    Port() { RoomService::raiseDescriptorLimit(); }

    uint16_t udp() const
    {
        const std::string address = port.address(ClientLink::Transport::Udp);
        return static_cast<uint16_t>(std::stoi(address.substr(address.find(':') + 1)));
    }
    // `count` links from the address, taken to `goal`.
    void open(Links& links, uint32_t source, size_t count, Stage goal)
    {
        std::vector<LoopbackLink*> batch;
        for (size_t i = 0; i < count; ++i) {
            links.push_back(std::make_unique<LoopbackLink>(source, kServer, udp()));
            batch.push_back(links.back().get());
        }
        advanceAll(batch, goal, serve);
    }
    // Every link sends the acknowledgement of its answer again, a batch between steps.
    void churn(const Links& links)
    {
        for (size_t i = 0; i < links.size(); ++i) {
            links[i]->acknowledgeAgain();
            if (i % 128 == 127) port.step();
        }
        port.step();
    }
    bool delivered(const std::string& message) const
    {
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }

    Cloud::Platform::ManualTickClock clock{100000};
    LinkSources sources;
    std::vector<std::string> messages;
    ServerPort port{
        clock, sources,
        [this](ClientLink&, const uint8_t* bytes, size_t length) { messages.emplace_back(bytes, bytes + length); },
        [](ClientLink&) {}};
    std::function<void()> serve = [this] { port.step(); };
};

// A client slow to answer (it is serviced every few hundred milliseconds) keeps its half-open
// link while thousands of addresses churn theirs by sending their acknowledgements again, and
// one address that joins the churn with more links than any other holds at most its share.
// Once its hold has passed the oldest half-open link gives way to a newcomer.
TEST(LinkBounds, AHalfOpenLinkKeepsItsPlaceWhileOthersChurnAndOneAddressHoldsAtMostItsShare)
{
    Port p;
    LoopbackLink slow(loopback(0, 0, 1), kServer, p.udp());
    advanceAll({&slow}, Stage::Acknowledged, p.serve);
    p.port.step();
    slow.receive();
    ASSERT_TRUE(slow.initAnswered());
    ASSERT_EQ(p.port.linkCount(), 1u);

    Links churning;
    constexpr uint32_t kGreedy = loopback(2, 0, 1);
    p.open(churning, kGreedy, ServerPort::kMaxHalfOpenPerSource + 500, Stage::Acknowledged);
    for (uint8_t source = 1; source <= 6; ++source) p.open(churning, loopback(1, 0, source), 600, Stage::Acknowledged);
    for (int round = 0; round < 3; ++round) {
        p.clock.advance(ServerPort::kHalfOpenHold / 4);
        p.churn(churning);
    }
    EXPECT_LE(p.port.linkCount(), ServerPort::kMaxHalfOpen);
    EXPECT_LE(p.sources.linksOf(kGreedy), ServerPort::kMaxHalfOpenPerSource);

    advanceAll({&slow}, Stage::Answered, p.serve);
    slow.sendMessage(2, "slow");
    p.port.step();
    EXPECT_TRUE(p.delivered("slow")) << "the slow client's link was pushed out";

    p.clock.advance(ServerPort::kHalfOpenHold);
    LoopbackLink late(loopback(0, 0, 2), kServer, p.udp());
    advanceAll({&late}, Stage::Acknowledged, p.serve);
    p.churn(churning);
    advanceAll({&late}, Stage::Answered, p.serve);
    late.sendMessage(2, "late");
    p.port.step();
    EXPECT_TRUE(p.delivered("late")) << "a newcomer found no place once the others' hold had passed";
}

// Thousands of addresses, more than there are half-open places, keep every place taken by
// sending their acknowledgements again as soon as their links are pushed out. A client slow to
// answer that comes while they do gets a place at once and keeps it through its service interval,
// however fast they churn, and is answered.
TEST(LinkBounds, ASlowNewcomerGetsAndKeepsAHalfOpenPlaceWhileThousandsOfAddressesChurn)
{
    Port p;
    Links churning;
    constexpr size_t kAddresses = ServerPort::kMaxHalfOpen + ServerPort::kMaxHalfOpen / 2;
    std::vector<LoopbackLink*> batch;
    for (size_t i = 0; i < kAddresses; ++i) {
        churning.push_back(std::make_unique<LoopbackLink>(
            loopback(5, static_cast<uint8_t>(i / 250), static_cast<uint8_t>(1 + i % 250)), kServer, p.udp()));
        batch.push_back(churning.back().get());
    }
    advanceAll(batch, Stage::Acknowledged, p.serve);
    ASSERT_EQ(p.port.linkCount(), ServerPort::kMaxHalfOpen);
    // The first places have had their hold: the addresses left out take them, and the ones pushed
    // out take the next, until no place is old enough to give way.
    p.clock.advance(ServerPort::kHalfOpenHold);
    for (int round = 0; round < 3; ++round) p.churn(churning);
    ASSERT_EQ(p.port.linkCount(), ServerPort::kMaxHalfOpen);

    constexpr uint32_t kInterval = 300;
    LoopbackLink slow(loopback(0, 0, 1), kServer, p.udp());
    advanceAll({&slow}, Stage::Acknowledged, p.serve);
    for (uint32_t waited = kInterval; waited < ServerPort::kHalfOpenHold; waited += kInterval) {
        p.clock.advance(kInterval);
        p.churn(churning);
    }
    slow.receive();
    EXPECT_TRUE(slow.initAnswered()) << "the slow client got no place";
    advanceAll({&slow}, Stage::Answered, p.serve);
    slow.sendMessage(2, "slow");
    p.port.step();
    EXPECT_TRUE(p.delivered("slow")) << "the slow client's link was pushed out";
    EXPECT_LE(p.port.linkCount(), ServerPort::kMaxHalfOpen + 1);
}

// Links that finish the handshake and then say nothing: one address holds at most its share of
// the service's places while another still gets in, and once every place is taken new links
// from anywhere are refused, over UDP and over TCP.
TEST(LinkBounds, AnsweredLinksAreBoundedPerAddressAndInAll)
{
    Port p;
    Links silent;
    constexpr uint32_t kGreedy = loopback(3, 0, 1);
    p.open(silent, kGreedy, LinkSources::kMaxLinksPerSource + 50, Stage::Answered);
    EXPECT_EQ(p.sources.linksOf(kGreedy), LinkSources::kMaxLinksPerSource);
    LoopbackLink other(loopback(0, 0, 1), kServer, p.udp());
    advanceAll({&other}, Stage::Answered, p.serve);
    other.sendMessage(2, "other");
    p.port.step();
    EXPECT_TRUE(p.delivered("other"));

    for (uint8_t source = 2; p.sources.links() < LinkSources::kMaxLinks; ++source) {
        p.open(silent, loopback(3, 0, source), LinkSources::kMaxLinksPerSource, Stage::Answered);
    }
    EXPECT_EQ(p.port.linkCount(), LinkSources::kMaxLinks);

    Links refused;
    constexpr uint32_t kLate = loopback(4, 0, 1);
    p.open(refused, kLate, 20, Stage::Answered);
    EXPECT_TRUE(std::none_of(refused.begin(), refused.end(), [](const auto& link) { return link->initAnswered(); }));
    const std::string tcp = p.port.address(ClientLink::Transport::Tcp);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = htonl(kServer);
    server.sin_port = htons(static_cast<uint16_t>(std::stoi(tcp.substr(tcp.find(':') + 1))));
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(kLate);
    const int stream = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::bind(stream, reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);
    ASSERT_EQ(::connect(stream, reinterpret_cast<const sockaddr*>(&server), sizeof server), 0);
    p.port.step();
    // A bound for a service that keeps the connection, not a pause.
    pollfd closing{stream, POLLIN, 0};
    ::poll(&closing, 1, 5000);
    uint8_t byte = 0;
    const ssize_t read = ::recv(stream, &byte, 1, MSG_DONTWAIT);
    EXPECT_TRUE(read == 0 || (read < 0 && errno == ECONNRESET)) << "the connection was kept";
    ::close(stream);
    EXPECT_EQ(p.port.linkCount(), LinkSources::kMaxLinks);
}

}  // namespace

}  // namespace RoomServer::Testing
