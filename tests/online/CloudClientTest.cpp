// Two online transports meet on the local room service, started inside the test on 127.0.0.1.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "online/CloudClient.h"
#include "online/OnlineLoungeDialog.h"
#include "online/OnlineLoungeModel.h"
#include "roomserver/RoomService.h"
#include "session/network/RoomName.h"

namespace Network {
namespace {

using ::testing::ElementsAre;
using Role = RoomServer::RoomService::Role;
using Transport = RoomServer::ClientLink::Transport;

// One peer of the test: its transport and what its callbacks heard.
struct Peer {
    explicit Peer(const RoomServer::RoomService& service, Transport transport = Transport::Udp)
        : client(RoomServiceSettings{.nameServer = Address(service, transport),
                                     .connectionProtocol = static_cast<uint8_t>(transport == Transport::Tcp ? 1 : 0)})
    {
        client.SetJoinCallback([this](int32_t id) { joined.push_back(id); });
        client.SetLeaveCallback([this](int32_t id) { left.push_back(id); });
        client.SetReceiveCallback([this](const std::vector<uint8_t>& bytes, int32_t sender) { received.push_back({bytes, sender}); });
    }
    static std::u16string Address(const RoomServer::RoomService& service, Transport transport)
    {
        const std::string address = service.address(Role::Name, transport);
        return std::u16string(address.begin(), address.end());
    }

    struct Message {
        std::vector<uint8_t> bytes;
        int32_t sender;
    };

    CloudClient client;
    std::vector<int32_t> joined;
    std::vector<int32_t> left;
    std::vector<Message> received;
};

// Services both transports until `done` holds, for at most ten seconds.
bool ServiceUntil(Peer& a, Peer& b, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        a.client.Service();
        b.client.Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(seed + i * 31 + (i >> 8));
    }
    return bytes;
}

TEST(CloudClientTest, TwoPeersMeetInARoomAndExchangeMessagesWhole)
{
    RoomServer::RoomService service;
    ASSERT_TRUE(service.valid());
    service.start();
    Peer a(service);
    Peer b(service);
    a.client.SetName(u"Ann");
    b.client.SetName(u"Bob");
    const auto state = [](const Peer& peer, int32_t wanted) { return [&peer, wanted] { return peer.client.GetState() == wanted; }; };

    ASSERT_TRUE(a.client.Connect());
    ASSERT_TRUE(b.client.Connect());
    EXPECT_EQ(a.client.GetState(), kStateConnecting);
    ASSERT_TRUE(ServiceUntil(a, b, [&] { return state(a, kStateConnected)() && state(b, kStateConnected)(); }));
    // The service lists six regions; the sixth is taken.
    EXPECT_TRUE(a.client.GetLib().GetClient().getSelectedRegion() == Cloud::Common::JString(u"lan"));
    EXPECT_EQ(a.client.GetOwnId(), -1);

    const std::u16string roomName = u"Room,KELVO_PC,5015,17,";
    ASSERT_TRUE(a.client.HostRoom(roomName));
    EXPECT_EQ(a.client.GetState(), kStateEntering);
    // The lobby's list shows the room to the other peer.
    ASSERT_TRUE(ServiceUntil(a, b, [&] {
        return state(a, kStateInRoom)() && !b.client.GetRoomList().empty() && b.client.GetRoomList()[0].playerCount == 1;
    }));
    EXPECT_EQ(b.client.GetRoomList()[0].name, u"Room");
    EXPECT_EQ(b.client.GetRoomList()[0].roomId, u"17");
    EXPECT_TRUE(b.client.GetRoomList()[0].open);

    // A name that is not listed (a wrong password's hash gives one) fails back to connected.
    ASSERT_TRUE(b.client.JoinRoom(u"Room,KELVO_PC,5015,17,0123"));
    ASSERT_TRUE(ServiceUntil(a, b, state(b, kStateConnected)));

    ASSERT_TRUE(b.client.JoinRoom(roomName));
    ASSERT_TRUE(ServiceUntil(a, b, [&] { return state(b, kStateInRoom)() && a.joined.size() == 2 && !b.joined.empty(); }));
    EXPECT_THAT(a.joined, ElementsAre(1, 2));
    EXPECT_THAT(b.joined, ElementsAre(2));
    EXPECT_EQ(a.client.GetOwnId(), 1);
    EXPECT_EQ(b.client.GetOwnId(), 2);
    EXPECT_EQ(a.client.GetHostId(), 1);
    EXPECT_EQ(b.client.GetHostId(), 1);

    const size_t sizes[] = {0, 1, 32767, 40000};
    std::vector<Peer::Message> sent;
    for (Peer* sender : {&a, &b}) {
        for (const size_t size : sizes) {
            const int32_t id = sender->client.GetOwnId();
            sent.push_back({Pattern(size, static_cast<uint8_t>(size + id)), id});
            ASSERT_TRUE(sender->client.Send(sent.back().bytes.data(), static_cast<int32_t>(size)));
        }
    }
    ASSERT_TRUE(ServiceUntil(a, b, [&] { return a.received.size() == sent.size() && b.received.size() == sent.size(); }))
        << a.received.size() << " and " << b.received.size() << " of " << sent.size();
    for (Peer* receiver : {&a, &b}) {
        // Each sender's messages arrive in order; the two senders' may interleave.
        for (const int32_t sender : {1, 2}) {
            std::vector<const Peer::Message*> expected;
            std::vector<const Peer::Message*> arrived;
            for (const Peer::Message& m : sent) {
                if (m.sender == sender) expected.push_back(&m);
            }
            for (const Peer::Message& m : receiver->received) {
                if (m.sender == sender) arrived.push_back(&m);
            }
            ASSERT_EQ(arrived.size(), expected.size()) << "from " << sender;
            for (size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(arrived[i]->bytes, expected[i]->bytes) << "message " << i << " from " << sender;
            }
        }
    }

    b.client.LeaveRoom();
    EXPECT_EQ(b.client.GetState(), kStateLeaving);
    ASSERT_TRUE(ServiceUntil(a, b, [&] { return state(b, kStateConnected)() && !a.left.empty(); }));
    EXPECT_THAT(a.left, ElementsAre(2));
    EXPECT_EQ(b.client.GetHostId(), -1);

    a.client.Disconnect();
    b.client.Disconnect();
    EXPECT_EQ(a.client.GetState(), kStateDisconnected);
    const auto closed = [](Peer& peer) { return peer.client.GetLib().GetClient().getState() == Cloud::Matchmaking::ClientState::Disconnected; };
    ASSERT_TRUE(ServiceUntil(a, b, [&] { return closed(a) && closed(b); }));
    EXPECT_EQ(b.client.GetState(), kStateDisconnected);
    service.stop();
}

// The longest room the lounge makes (a name as long as its dialog takes, of characters that take
// the most bytes, with a password) stays within what the service lists of a room: it is made, and
// the other peer's lounge lists it.
TEST(CloudClientTest, TheLongestRoomTheLoungeMakesIsListed)
{
    RoomServer::RoomService service;
    ASSERT_TRUE(service.valid());
    service.start();
    Peer a(service);
    Peer b(service);
    ASSERT_TRUE(a.client.Connect());
    ASSERT_TRUE(b.client.Connect());
    ASSERT_TRUE(ServiceUntil(
        a, b, [&] { return a.client.GetState() == kStateConnected && b.client.GetState() == kStateConnected; }));
    const std::u16string name(Kw::Scenes::OnlineLoungeDialog::kMaxTextUnits, u'\u9f98');
    ASSERT_TRUE(a.client.HostRoom(MakeRoomName(name, KwM::Scenes::OnlineLoungeModel::GetAppKey(),
                                               KwM::Scenes::OnlineLoungeModel::GetVersionKey(),
                                               HashRoomPassword(std::u16string(64, u'\u9f98')))));
    ASSERT_TRUE(
        ServiceUntil(a, b, [&] { return a.client.GetState() == kStateInRoom && !b.client.GetRoomList().empty(); }));
    EXPECT_EQ(b.client.GetRoomList()[0].name, name);
}

// A room service that stops tells its clients so, over both transports: a player in the lobby and
// one in a room read that the service stopped, rather than a network error or the silence of a
// link that times out.
TEST(CloudClientTest, AStoppedServiceTellsItsClientsSo)
{
    for (const Transport transport : {Transport::Udp, Transport::Tcp}) {
        SCOPED_TRACE(transport == Transport::Udp ? "udp" : "tcp");
        RoomServer::RoomService service;
        ASSERT_TRUE(service.valid());
        service.start();
        Peer lobby(service, transport);
        Peer room(service, transport);
        ASSERT_TRUE(lobby.client.Connect());
        ASSERT_TRUE(room.client.Connect());
        const auto state = [](Peer& peer, int32_t wanted) {
            return [&peer, wanted] { return peer.client.GetState() == wanted; };
        };
        ASSERT_TRUE(ServiceUntil(lobby, room,
                                 [&] { return state(lobby, kStateConnected)() && state(room, kStateConnected)(); }));
        ASSERT_TRUE(room.client.HostRoom(u"Room"));
        ASSERT_TRUE(ServiceUntil(lobby, room, state(room, kStateInRoom)));

        service.stop();
        ASSERT_TRUE(ServiceUntil(
            lobby, room, [&] { return state(lobby, kStateDisconnected)() && state(room, kStateDisconnected)(); }));
        for (Peer* peer : {&lobby, &room}) {
            EXPECT_EQ(peer->client.GetConnectionEnd().cause, ConnectionEnd::Cause::Stopped);
        }
    }
}

}  // namespace
}  // namespace Network
