#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RawClient.h"
#include "cloud/wire/Datagram.h"
#include "cloud/wire/EnetCommand.h"
#include "roomserver/ServerPort.h"
#include "tools/roomserver/StandInLink.h"

namespace RoomServer::Testing {

// Swept in parts, every UDP link is serviced once a round: the links of clients that left are let
// go over the round, each in its own part, and none is let go twice.
TEST(ServerPort, SweepsItsLinksInPartsOverARound)
{
    constexpr size_t kParts = 4;
    constexpr size_t kClients = 16;
    int lettingGo = 0;
    LinkPlaces places;
    ReadBudget budget;
    UnreadBound unread;
    ServerPort port(
        Cloud::Platform::TickClock::system(), places, budget, unread, [](ClientLink&, const uint8_t*, size_t) {},
        [&](ClientLink&) { ++lettingGo; });
    ASSERT_TRUE(port.valid());
    std::vector<std::unique_ptr<RawClient>> clients;
    std::vector<RawClient*> all;
    for (size_t i = 0; i < kClients; ++i) {
        clients.push_back(makeClient(ClientLink::Transport::Udp));
        ASSERT_TRUE(clients.back()->connect(port.address(ClientLink::Transport::Udp)));
        all.push_back(clients.back().get());
    }
    const auto connected = [&] {
        return std::all_of(all.begin(), all.end(), [](RawClient* client) { return client->connected(); });
    };
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5); !connected();) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        port.step();
        for (RawClient* client : all) client->service();
        std::this_thread::yield();
    }
    ASSERT_EQ(port.linkCount(), kClients);
    for (RawClient* client : all) {
        client->disconnect();
        client->service();
    }
    // Every disconnect has arrived before the round starts, so only the parts decide who goes when.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<int> lettingGoByPart;
    for (size_t part = 0; part < kParts; ++part) {
        port.step(part, kParts);
        lettingGoByPart.push_back(lettingGo);
    }
    EXPECT_EQ(lettingGo, static_cast<int>(kClients));
    EXPECT_EQ(port.linkCount(), 0u);
    EXPECT_LT(lettingGoByPart.front(), static_cast<int>(kClients)) << "the first part swept every link";
}

// Connects from as many addresses that never answer what they are sent: the port opens no link
// for them, and a client that answers still gets in meanwhile.
TEST(ServerPort, UnderAFloodOfConnectsOpensNoLinkUntilTheSenderAnswersAndLetsAnAnsweringClientIn)
{
    using namespace Cloud::Wire::Internal;
    LinkPlaces places;
    ReadBudget budget;
    UnreadBound unread;
    ServerPort port(
        Cloud::Platform::TickClock::system(), places, budget, unread, [](ClientLink&, const uint8_t*, size_t) {},
        [](ClientLink&) {});
    ASSERT_TRUE(port.valid());
    const std::string address = port.address(ClientLink::Transport::Udp);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(std::stoi(address.substr(address.find(':') + 1))));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::array<uint8_t, Datagram::kMaxSize> connect{};
    const EnetCommand command = EnetCommand::connect(20);
    command.serialize(connect.data() + Datagram::kHeaderSize);
    const size_t length = Datagram::kHeaderSize + command.serializedSize();
    uint32_t challenge = 0;
    const auto strayConnects = [&](size_t count) {
        for (size_t i = 0; i < count; ++i) {
            DatagramHeader header;
            header.commandCount = 1;
            header.challenge = ++challenge;
            Datagram::finish(connect.data(), length, header);
            const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            ::sendto(socket, connect.data(), length, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
            ::close(socket);
        }
        port.step();
    };
    for (size_t sent = 0; sent < ServerPort::kMaxHalfOpen + 1000; sent += 250) strayConnects(250);
    EXPECT_EQ(port.linkCount(), 0u);

    const std::unique_ptr<RawClient> client = makeClient(ClientLink::Transport::Udp);
    ASSERT_TRUE(client->connect(address));
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5); !client->connected();) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        client->service();
        strayConnects(20);
    }
    EXPECT_EQ(port.linkCount(), 1u);
}

class PlacesFull : public ::testing::TestWithParam<ClientLink::Transport> {};

// Every place is held by a player in the lobby: a newcomer over either transport is turned away,
// told so where its transport can tell it, while the lobby's players have asked for nothing for
// less than their patience; once one of them has for longer, the next newcomer takes its place.
// Each end is counted by its reason and logged with the client's address, and who took the place.
TEST_P(PlacesFull, ANewcomerIsTurnedAwayUntilALinkIsOverItsPatience)
{
    const ClientLink::Transport transport = GetParam();
    Cloud::Platform::ManualTickClock clock{1000};
    LinkPlaces places(clock);
    ReadBudget budget;
    UnreadBound unread(clock);
    LinkEnds ends;
    std::vector<std::string> logged;
    ends.setLog([&logged](const std::string& line) { logged.push_back(line); });
    ServerPort port(
        clock, places, budget, unread, [](ClientLink&, const uint8_t*, size_t) {}, [](ClientLink&) {});
    port.countEnds(ends, "game");
    ASSERT_TRUE(port.valid());
    const StandIns lobby = seated(places, LinkPlaces::kMaxLinks, LinkPlaces::Standing::InLobby);
    const auto tryIn = [&](RawClient& client) {
        EXPECT_TRUE(client.connect(port.address(transport)));
        for (int i = 0; i < 200 && !client.connected(); ++i) {
            port.step();
            client.service();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int i = 0; i < 20; ++i) {
            port.step();
            client.service();
        }
        return client.connected();
    };

    clock.advance(LinkPlaces::kLobbyPatience - 1000);
    const auto refused = makeClient(transport);
    EXPECT_FALSE(tryIn(*refused));
    EXPECT_EQ(givenUp(lobby), 0u);
    EXPECT_EQ(ends.count(LinkEnd::ServiceFull), 1u);
    ASSERT_EQ(logged.size(), 1u);
    const std::string over = transport == ClientLink::Transport::Udp ? "game udp" : "game tcp";
    EXPECT_EQ(logged[0].rfind(over + " link of 127.0.0.1:", 0), 0u) << logged[0];
    EXPECT_NE(logged[0].find("ended: service full"), std::string::npos) << logged[0];
    if (transport == ClientLink::Transport::Udp) {
        const auto& statuses = static_cast<UdpRawClient&>(*refused).statuses();
        EXPECT_NE(
            std::find(statuses.begin(), statuses.end(), Cloud::Wire::Internal::StatusCode::DisconnectByServerUserLimit),
            statuses.end());
    }

    clock.advance(2000);
    const auto admitted = makeClient(transport);
    EXPECT_TRUE(tryIn(*admitted));
    EXPECT_EQ(givenUp(lobby), 1u);
    EXPECT_EQ(lobby.front()->ended(), LinkEnd::GaveWay);
    ASSERT_TRUE(lobby.front()->successor());
    EXPECT_EQ(lobby.front()->successor()->address, uint32_t{INADDR_LOOPBACK});
    EXPECT_EQ(ends.count(LinkEnd::ServiceFull), 1u);
    EXPECT_NE(ends.summary().find("service full 1"), std::string::npos) << ends.summary();
}

INSTANTIATE_TEST_SUITE_P(Transports, PlacesFull,
                         ::testing::Values(ClientLink::Transport::Udp, ClientLink::Transport::Tcp),
                         [](const auto& info) { return info.param == ClientLink::Transport::Udp ? "Udp" : "Tcp"; });

}  // namespace RoomServer::Testing
