#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "RawClient.h"
#include "roomserver/ServerPort.h"

namespace RoomServer::Testing {

// Swept in parts, every UDP link is serviced once a round: the links of clients that left are let
// go over the round, each in its own part, and none is let go twice.
TEST(ServerPort, SweepsItsLinksInPartsOverARound)
{
    constexpr size_t kParts = 4;
    constexpr size_t kClients = 16;
    int lettingGo = 0;
    ServerPort port(Cloud::Platform::TickClock::system(), [](ClientLink&, const uint8_t*, size_t) {}, [&](ClientLink&) { ++lettingGo; });
    ASSERT_TRUE(port.valid());
    std::vector<std::unique_ptr<RawClient>> clients;
    std::vector<RawClient*> all;
    for (size_t i = 0; i < kClients; ++i) {
        clients.push_back(makeClient(ClientLink::Transport::Udp));
        ASSERT_TRUE(clients.back()->connect(port.address(ClientLink::Transport::Udp)));
        all.push_back(clients.back().get());
    }
    const auto connected = [&] { return std::all_of(all.begin(), all.end(), [](RawClient* client) { return client->connected(); }); };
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

}  // namespace RoomServer::Testing
