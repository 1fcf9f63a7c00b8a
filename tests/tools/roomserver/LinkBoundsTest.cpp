#include <gtest/gtest.h>
#include <poll.h>

#include <cerrno>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cloud/common/UTF8String.h"
#include "cloud/common/ValueObject.h"
#include "cloud/platform/TickClock.h"
#include "roomserver/RoomService.h"
#include "roomserver/ServerPort.h"
#include "tools/roomserver/HandFedClient.h"
#include "tools/roomserver/LoopbackLinks.h"
#include "tools/roomserver/StreamFrame.h"

namespace RoomServer::Testing {

namespace {

using Cloud::Common::JString;
using Cloud::Common::ValueObject;
using Stage = LoopbackLink::Stage;
using Links = std::vector<std::unique_ptr<LoopbackLink>>;

constexpr uint32_t kServer = loopback(0, 0, 1);

uint16_t portOf(const std::string& address)
{
    return static_cast<uint16_t>(std::stoi(address.substr(address.find(':') + 1)));
}

std::vector<LoopbackLink*> pointers(const Links& links)
{
    std::vector<LoopbackLink*> all;
    for (const auto& link : links) all.push_back(link.get());
    return all;
}

size_t disconnected(const Links& links)
{
    return static_cast<size_t>(
        std::count_if(links.begin(), links.end(), [](const auto& link) { return link->disconnected(); }));
}

// A port on a hand-driven clock, with the messages its links delivered.
struct Port {
    Port() { RoomService::raiseDescriptorLimit(); }

    uint16_t udp() const { return portOf(port.address(ClientLink::Transport::Udp)); }
    // `count` links from the address, taken to `goal`.
    void open(Links& links, uint32_t source, size_t count, Stage goal)
    {
        Links batch;
        for (size_t i = 0; i < count; ++i) batch.push_back(std::make_unique<LoopbackLink>(source, kServer, udp()));
        advanceAll(pointers(batch), goal, serve);
        for (auto& link : batch) links.push_back(std::move(link));
    }
    // Every link sends the acknowledgement of its answer again, a batch between steps, and takes
    // the answers that renew a stale one.
    void churn(const Links& links)
    {
        for (size_t i = 0; i < links.size(); ++i) {
            links[i]->acknowledgeAgain();
            if (i % 128 == 127) {
                port.step();
                for (size_t j = i - 127; j <= i; ++j) links[j]->receive();
            }
        }
        port.step();
        for (const auto& link : links) link->receive();
    }
    bool delivered(const std::string& message) const
    {
        return std::find(messages.begin(), messages.end(), message) != messages.end();
    }

    Cloud::Platform::ManualTickClock clock{100000};
    LinkPlaces places{clock};
    ReadBudget budget;
    UnreadBound unread{clock};
    std::vector<std::string> messages;
    ServerPort port{
        clock,
        places,
        budget,
        unread,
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
    EXPECT_LE(p.port.halfOpenOf(kGreedy), ServerPort::kMaxHalfOpenPerSource);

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

// Clients that never answer keep every half-open place taken, or their address's whole share, by
// sending their acknowledgements again as soon as their links are given up. A client slow to answer
// that comes from 127.0.0.1, as every local player does, gets a place at once and keeps it through
// its service interval, however fast they churn, and is answered: whether they churn from
// thousands of other addresses, while 127.0.0.1 lately left a half-open link unanswered too, or
// from 127.0.0.1 itself.
TEST(LinkBounds, ASlowNewcomerGetsAndKeepsAHalfOpenPlaceWhateverAddressesTheChurnComesFrom)
{
    constexpr uint32_t kLocal = loopback(0, 0, 1);
    struct Case {
        const char* what;
        size_t links;
        std::function<uint32_t(size_t)> sourceOf;
        bool localGivenUp;
    };
    const auto spread = [](size_t i) {
        return loopback(5, static_cast<uint8_t>(i / 250), static_cast<uint8_t>(1 + i % 250));
    };
    const Case cases[] = {
        {"from thousands of addresses", ServerPort::kMaxHalfOpen + ServerPort::kMaxHalfOpen / 2, spread, false},
        {"from thousands of addresses, 127.0.0.1 given up lately",
         ServerPort::kMaxHalfOpen + ServerPort::kMaxHalfOpen / 2, spread, true},
        {"from 127.0.0.1", 2 * ServerPort::kMaxHalfOpenPerSource, [](size_t) { return kLocal; }, false},
    };
    for (const Case& c : cases) {
        Port p;
        Links churning;
        if (c.localGivenUp) p.open(churning, kLocal, 1, Stage::Acknowledged);
        for (size_t i = 0; i < c.links; ++i) {
            churning.push_back(std::make_unique<LoopbackLink>(c.sourceOf(i), kServer, p.udp()));
        }
        advanceAll(pointers(churning), Stage::Acknowledged, p.serve);
        // The first places have had their hold, or been given up unanswered: the clients left out
        // take them, and the ones pushed out take the next, until no place is old enough to give way.
        for (const uint32_t wait : {ServerPort::kHalfOpenHold, UdpClientLink::kAnswerLimit}) {
            p.clock.advance(wait);
            for (int round = 0; round < 3; ++round) p.churn(churning);
        }
        ASSERT_GE(p.port.linkCount(), std::min(c.links, ServerPort::kMaxHalfOpenPerSource)) << c.what;

        constexpr uint32_t kInterval = 300;
        LoopbackLink slow(kLocal, kServer, p.udp());
        advanceAll({&slow}, Stage::Acknowledged, p.serve);
        for (uint32_t waited = kInterval; waited < ServerPort::kHalfOpenHold; waited += kInterval) {
            p.clock.advance(kInterval);
            p.churn(churning);
        }
        slow.receive();
        EXPECT_TRUE(slow.initAnswered()) << "the slow client got no place " << c.what;
        advanceAll({&slow}, Stage::Answered, p.serve);
        slow.sendMessage(2, "slow");
        p.port.step();
        EXPECT_TRUE(p.delivered("slow")) << "the slow client's link was pushed out " << c.what;
        EXPECT_LE(p.port.linkCount(), ServerPort::kMaxHalfOpen + 1) << c.what;
    }
}

// A crowd from addresses the port has never seen holds every half-open place: a client from
// 127.0.0.1, whose clients answer, takes a place at once however lately one of its links was given
// up; from an address none of whose links ever answered, it waits for the crowd's to have their hold.
TEST(LinkBounds, AnAddressWhoseClientsAnswerStandsAboveAFreshCrowd)
{
    constexpr uint32_t kLocal = loopback(0, 0, 1);
    const auto fresh = [](size_t i) {
        return loopback(5, static_cast<uint8_t>(i / 250), static_cast<uint8_t>(1 + i % 250));
    };
    struct Case {
        const char* what;
        bool answered;
    };
    for (const Case c : {Case{"a link answered lately", true}, Case{"none answered", false}}) {
        Port p;
        Links local;
        if (c.answered) p.open(local, kLocal, 1, Stage::Answered);
        p.open(local, kLocal, 1, Stage::Acknowledged);
        p.clock.advance(UdpClientLink::kAnswerLimit + 1);
        p.port.step();

        Links crowd;
        for (size_t i = 0; i < ServerPort::kMaxHalfOpen + 500; ++i) {
            crowd.push_back(std::make_unique<LoopbackLink>(fresh(i), kServer, p.udp()));
        }
        advanceAll(pointers(crowd), Stage::Acknowledged, p.serve);
        p.port.step();
        LoopbackLink player(kLocal, kServer, p.udp());
        advanceAll({&player}, Stage::Acknowledged, p.serve);
        p.port.step();
        player.receive();
        EXPECT_EQ(player.initAnswered(), c.answered) << c.what;
    }
}

// Links that finish the handshake and then never log in, pinging or not: they hold at most half
// of the service's places, a newcomer taking the place of the one that came first, over UDP or TCP;
// and at their login deadline every one of them goes.
TEST(LinkBounds, LinksThatNeverLogInHoldAtMostHalfThePlacesAndGoAtTheirDeadline)
{
    Port p;
    Links silent;
    constexpr size_t kLinks = LinkPlaces::kMaxLoggingIn + 100;
    for (uint8_t source = 1; silent.size() < kLinks; ++source) {
        p.open(silent, loopback(3, 0, source), std::min<size_t>(1000, kLinks - silent.size()), Stage::Answered);
    }
    p.port.step();
    for (const auto& link : silent) link->receive();
    EXPECT_EQ(p.port.linkCount(), LinkPlaces::kMaxLoggingIn);
    for (size_t i = 0; i < silent.size(); ++i) ASSERT_EQ(silent[i]->disconnected(), i < 100) << i;

    const std::string tcp = p.port.address(ClientLink::Transport::Tcp);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_addr.s_addr = htonl(kServer);
    server.sin_port = htons(portOf(tcp));
    const int stream = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(stream, reinterpret_cast<const sockaddr*>(&server), sizeof server), 0);
    // A bound for a service that accepts, not a pause.
    for (int tries = 0; tries < 1000 && disconnected(silent) == 100; ++tries) {
        p.port.step();
        silent[100]->receive();
    }
    p.port.step();
    for (const auto& link : silent) link->receive();
    EXPECT_EQ(p.port.linkCount(), LinkPlaces::kMaxLoggingIn);
    EXPECT_EQ(disconnected(silent), 101u);
    uint8_t byte = 0;
    EXPECT_LT(::recv(stream, &byte, 1, MSG_DONTWAIT), 0) << "the newcomer's connection was closed";

    for (uint32_t waited = 0; waited <= ClientLink::kLoginLimit; waited += 1000) {
        p.clock.advance(1000);
        for (const auto& link : silent) link->keepAlive();
        p.port.step();
    }
    EXPECT_EQ(p.port.linkCount(), 0u);
    pollfd closing{stream, POLLIN, 0};
    ::poll(&closing, 1, 5000);
    const ssize_t read = ::recv(stream, &byte, 1, MSG_DONTWAIT);
    EXPECT_TRUE(read == 0 || (read < 0 && errno == ECONNRESET)) << "the connection was kept";
    ::close(stream);
}

// Whether the service keeps the TCP connection open: what it sent is read, and no end follows.
bool keptOpen(int stream)
{
    uint8_t drain[4096];
    for (;;) {
        const ssize_t read = ::recv(stream, drain, sizeof drain, MSG_DONTWAIT);
        if (read <= 0) return read < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

// A login with a long user id comes in pieces: over UDP as fragments, over TCP as a frame read in
// parts. From its first piece it is a login under way, which a crowd of links that have said
// nothing beyond their greeting does not push out: the crowd's oldest gives way instead.
TEST(LinkBounds, ALoginArrivingInPiecesIsUnderWayFromItsFirstPiece)
{
    const std::vector<uint8_t> login(7000, 0x5a);
    for (const ClientLink::Transport transport : {ClientLink::Transport::Udp, ClientLink::Transport::Tcp}) {
        SCOPED_TRACE(transport == ClientLink::Transport::Udp ? "udp" : "tcp");
        Port p;
        Links newcomer;
        int stream = -1;
        if (transport == ClientLink::Transport::Udp) {
            p.open(newcomer, kServer, 1, Stage::Answered);
            newcomer.front()->sendFragments(2, login, 5);
        } else {
            sockaddr_in server{};
            server.sin_family = AF_INET;
            server.sin_addr.s_addr = htonl(kServer);
            server.sin_port = htons(portOf(p.port.address(ClientLink::Transport::Tcp)));
            stream = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            ASSERT_EQ(::connect(stream, reinterpret_cast<const sockaddr*>(&server), sizeof server), 0);
            std::vector<uint8_t> sent = streamFrame({0xF3, 0});
            const std::vector<uint8_t> partial = streamFrame(login);
            sent.insert(sent.end(), partial.begin(), partial.begin() + 4000);
            ASSERT_EQ(::send(stream, sent.data(), sent.size(), MSG_NOSIGNAL), static_cast<ssize_t>(sent.size()));
        }
        // A bound for a service that takes what came, not a pause.
        for (int tries = 0; tries < 1000 && p.port.linkCount() == 0; ++tries) p.port.step();
        for (int step = 0; step < 10; ++step) p.port.step();
        ASSERT_EQ(p.port.linkCount(), 1u);

        Links silent;
        for (uint8_t source = 1; silent.size() < LinkPlaces::kMaxLoggingIn; ++source) {
            p.open(silent, loopback(5, 0, source), std::min<size_t>(1000, LinkPlaces::kMaxLoggingIn - silent.size()),
                   Stage::Answered);
        }
        p.port.step();
        for (const auto& link : silent) link->receive();
        EXPECT_EQ(disconnected(silent), 1u);
        if (transport == ClientLink::Transport::Udp) {
            newcomer.front()->receive();
            EXPECT_FALSE(newcomer.front()->disconnected());
        } else {
            EXPECT_TRUE(keptOpen(stream));
            ::close(stream);
        }
    }
}

// A crowd that logs in and idles takes every place the service has: once its links have gone
// nowhere for longer than a login's patience, a newcomer gets in, taking the place of the one that
// has waited longest outside a room, while the players in a room keep theirs and go on playing.
TEST(LinkBounds, PlayersInARoomKeepTheirPlacesWhileACrowdThatLogsInTakesEveryOther)
{
    RoomService::raiseDescriptorLimit();
    Cloud::Platform::ManualTickClock clock{100000};
    RoomService service{clock};
    const auto serve = [&service] { service.step(); };
    const uint16_t game = portOf(service.address(RoomService::Role::Game, ClientLink::Transport::Udp));
    const auto secret = [&service] {
        HandFedClient asking(service);
        asking.request(secretRequest());
        return ValueObject<JString>(asking.answers().back().response->getParameterForCode(221)).getDataCopy();
    };
    const auto message = [](const Cloud::Wire::OperationRequest& request) {
        return HandFedClient::message(Cloud::Wire::Internal::MessageType::Operation, request);
    };
    const auto logIn = [&](const Links& links, const JString& withSecret) {
        const auto login = message(operationRequest(230, {{221, ValueObject<JString>(withSecret)}}));
        for (const auto& link : links) link->sendMessage(2, login);
        service.step();
        for (const auto& link : links) link->receive();
    };
    const auto open = [&](Links& links, uint32_t source, size_t count, const JString& withSecret) {
        for (size_t first = 0; first < count; first += 128) {
            Links batch;
            for (size_t i = first; i < std::min(count, first + 128); ++i) {
                batch.push_back(std::make_unique<LoopbackLink>(source, kServer, game));
            }
            advanceAll(pointers(batch), Stage::Answered, serve);
            logIn(batch, withSecret);
            for (auto& link : batch) links.push_back(std::move(link));
        }
    };

    Links players;
    for (int i = 0; i < 2; ++i) open(players, kServer, 1, secret());
    const auto join =
        message(operationRequest(226, {{255, ValueObject<JString>(u"duo")}, {215, ValueObject<unsigned char>(1)}}));
    for (const auto& player : players) {
        player->sendMessage(3, join);
        service.step();
    }
    ASSERT_EQ(service.roomCount(), 1u);

    Links crowd;
    const JString crowdSecret = secret();
    for (uint8_t source = 1; crowd.size() < LinkPlaces::kMaxLinks; ++source) {
        open(crowd, loopback(4, 0, source), 2000, crowdSecret);
    }
    // The crowd's links have gone nowhere for longer than a login's patience.
    clock.advance(2100);
    Links late;
    open(late, kServer, 1, secret());
    for (const auto& link : crowd) link->receive();
    EXPECT_TRUE(late.front()->initAnswered());
    EXPECT_FALSE(late.front()->disconnected());
    EXPECT_EQ(disconnected(players), 0u);
    EXPECT_GT(disconnected(crowd), 0u);
    EXPECT_TRUE(crowd.front()->disconnected()) << "not the one longest outside a room gave way";

    // The players still hear from each other.
    const size_t heard = players.back()->heard();
    players.front()->sendMessage(4, message(operationRequest(253, {{244, ValueObject<unsigned char>(1)}})));
    service.step();
    players.back()->receive();
    EXPECT_GT(players.back()->heard(), heard);
}

}  // namespace

}  // namespace RoomServer::Testing
