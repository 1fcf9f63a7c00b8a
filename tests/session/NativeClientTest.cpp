/*
 * Drives the native transport through its client interface and checks the parser of its network
 * file. The loop-back tests share one path: choose the mode, Connect, HostRoom, then Service,
 * which finishes the entry and hands queued messages back to the client that sent them. The tests
 * on other modes look at when JoinRoom and HostRoom are refused and what state a failed attempt
 * leaves. What a call returns and the state it leaves are checked apart, because the two can
 * differ.
 */
#include <gtest/gtest.h>

#include "NetworkTestSupport.h"
#include "StderrCapture.h"
#include "session/network/Client.h"
#include "session/network/NativeClient.h"

namespace Network {
namespace {

using Testing::NetworkFileFixture;
using Testing::RecordingPeer;

TEST(NetworkClientFactory, MakesTheNativeTransportForKindZeroOnly)
{
    // The cast gives null both for no client and for a client of another class, so this one check
    // covers both.
    EXPECT_NE(dynamic_cast<NativeClient*>(CreateNetworkClient(kNativeTransport).get()), nullptr);
    EXPECT_EQ(CreateNetworkClient(2), nullptr);
    EXPECT_EQ(CreateNetworkClient(-1), nullptr);
}

TEST(NativeClientLoopBack, EntersItsRoomAsMemberOne)
{
    NativeClient client("");
    client.SetMode(NativeClient::kLoopBack);
    std::vector<std::pair<int32_t, int32_t>> joins;  // joined id, own id inside the callback
    // Asking for the own id inside the callback pins an order: the id has to be set before the
    // join is reported, or the pair would not read {1, 1}.
    client.SetJoinCallback([&](int32_t id) { joins.emplace_back(id, client.GetOwnId()); });

    EXPECT_EQ(client.GetState(), kStateDisconnected);
    EXPECT_TRUE(client.Connect());
    EXPECT_EQ(client.GetState(), kStateConnecting);
    // Connect and HostRoom each begin a step that the next Service finishes: connecting becomes
    // connected here, and entering becomes in the room below.
    client.Service();
    EXPECT_EQ(client.GetState(), kStateConnected);
    EXPECT_TRUE(client.HostRoom(u"Offline"));
    EXPECT_EQ(client.GetState(), kStateEntering);
    EXPECT_TRUE(joins.empty());  // callbacks run inside Service only
    client.Service();
    EXPECT_EQ(client.GetState(), kStateInRoom);
    EXPECT_EQ(joins, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}}));
    EXPECT_EQ(client.MemberIds(), std::vector<int32_t>{1});
    EXPECT_TRUE(client.GetRoomList().empty());
}

TEST(NativeClientLoopBack, DeliversEachMessageOnceInOrderOnTheNextService)
{
    RecordingPeer peer("", NativeClient::kLoopBack);
    EXPECT_FALSE(peer.Send("early"));  // not in a room yet
    peer.client.HostRoom(u"Offline");
    peer.client.Service();
    EXPECT_TRUE(peer.Send("one"));
    EXPECT_TRUE(peer.Send(""));
    // The explicit length keeps the zero byte, at which a plain literal would end as "t". Together
    // with the empty message it shows that messages go by their length and not by a terminator.
    EXPECT_TRUE(peer.Send(std::string("t\0o", 3)));
    EXPECT_TRUE(peer.messages.empty());
    peer.client.Service();
    EXPECT_EQ(peer.Texts(), (std::vector<std::string>{"one", "", std::string("t\0o", 3)}));
    EXPECT_EQ(peer.senders, (std::vector<int32_t>{1, 1, 1}));
    // Nothing was sent since the last Service, so a count still at 3 shows that delivered messages
    // have left the queue.
    peer.client.Service();
    EXPECT_EQ(peer.messages.size(), 3u);
}

TEST(NativeClientLoopBack, MessageSentFromTheReceiveCallbackArrivesOnTheNextService)
{
    NativeClient client("");
    client.SetMode(NativeClient::kLoopBack);
    int received = 0;
    client.SetReceiveCallback([&](const std::vector<uint8_t>&, int32_t) {
        // Only the first message is answered. The reply comes back to this same callback, so
        // without the condition each reply would cause another one.
        if (++received == 1) {
            const uint8_t reply = 2;
            EXPECT_TRUE(client.Send(&reply, 1));
        }
    });
    // No Service runs between these calls, so the single one below has to finish the entry and
    // deliver the message as well.
    client.Connect();
    client.HostRoom(u"Offline");
    const uint8_t first = 1;
    client.Send(&first, 1);
    client.Service();
    EXPECT_EQ(received, 1);
    client.Service();
    EXPECT_EQ(received, 2);
}

TEST(NativeClientLoopBack, ServiceWithoutCallbacksStillEntersTheRoom)
{
    // There is a join and a message to report but no callback set for either; Service has to do
    // without them and still complete the entry.
    NativeClient client("");
    client.SetMode(NativeClient::kLoopBack);
    client.Connect();
    client.HostRoom(u"Offline");
    const uint8_t byte = 7;
    client.Send(&byte, 1);
    client.Service();
    EXPECT_EQ(client.GetOwnId(), 1);
    EXPECT_EQ(client.GetHostId(), 1);
    EXPECT_EQ(client.GetState(), kStateInRoom);
    client.SetLeaveCallback([](int32_t) { FAIL() << "the native transport reports no departures"; });
    client.Service();
}

TEST(NativeClientLoopBack, LeavingAndHostingAgainEntersTheRoomAgain)
{
    RecordingPeer peer("", NativeClient::kLoopBack);
    peer.client.HostRoom(u"Offline");
    peer.client.Service();
    // No Service follows before the room is left, so this message is still waiting. Were it kept,
    // the first Service in the next room would deliver it.
    peer.Send("stale");
    peer.client.LeaveRoom();
    EXPECT_EQ(peer.client.GetState(), kStateConnected);
    EXPECT_EQ(peer.client.GetOwnId(), -1);
    EXPECT_EQ(peer.client.GetHostId(), -1);
    EXPECT_FALSE(peer.Send("after leaving"));
    peer.client.HostRoom(u"Offline");
    peer.client.Service();
    EXPECT_EQ(peer.client.GetState(), kStateInRoom);
    EXPECT_TRUE(peer.messages.empty());  // the message of the room left is gone with it
    peer.client.Disconnect();
    EXPECT_EQ(peer.client.GetState(), kStateDisconnected);
}

TEST(NativeClient, JoiningIsRefusedOutsideModeTwo)
{
    for (int32_t mode : {0, 1, 3}) {
        NativeClient client("");
        client.SetMode(mode);
        client.Connect();
        client.Service();
        // A refused join has to leave the client connected and not entering, so that it can still
        // try something else.
        EXPECT_FALSE(client.JoinRoom(u"room")) << mode;
        EXPECT_EQ(client.GetState(), kStateConnected) << mode;
    }
}

TEST(NativeClient, ModeTwoNeedsItsNetworkFile)
{
    StderrCapture warnings;
    NetworkFileFixture file("missing");
    NativeClient client(file.Path());  // a new client is in mode 2
    client.Connect();
    client.Service();
    EXPECT_FALSE(client.HostRoom(u"room"));
    EXPECT_FALSE(client.JoinRoom(u"room"));
    EXPECT_EQ(client.GetState(), kStateConnected);
    // The first line is a usable host, but a host without a port is not enough to join.
    file.Write("127.0.0.1\r\nnot a port");
    EXPECT_FALSE(client.JoinRoom(u"room"));

    // A folder of that name is read as no file, never thrown past the game.
    std::filesystem::remove(file.Path());
    // The file written above has to be gone first, as a folder cannot be created where a regular
    // file has that name.
    std::filesystem::create_directory(file.Path());
    EXPECT_FALSE(client.HostRoom(u"room"));
    EXPECT_FALSE(client.JoinRoom(u"room"));
    std::filesystem::remove(file.Path());
    EXPECT_TRUE(warnings.Told("cannot be read (it is a folder)")) << warnings.Said();
}

TEST(NativeClient, RefusedConnectionLeavesTheClientOutsideTheRoom)
{
    NetworkFileFixture file("refused");
    file.Point(Testing::FreePort());
    RecordingPeer peer(file.Path(), NativeClient::kConfiguredRelay);
    // JoinRoom returns true although nobody answers at the port, so a caller has to look at the
    // state to learn whether it got in.
    EXPECT_TRUE(peer.client.JoinRoom(u"room"));
    EXPECT_EQ(peer.client.GetState(), kStateConnected);
    EXPECT_FALSE(peer.Send("nobody"));
}

TEST(NetworkFile, ParsesAHostAndAPort)
{
    const std::string longHost(Settings::kMaxHostLength + 1, 'h');
    struct Case {
        std::string text;
        std::optional<std::string> host;
        std::optional<uint16_t> port;
    };
    // Host and port are judged apart: a bad port keeps the host, and a host one character over the
    // limit still leaves port 80. Ports run from 1 to 65535, and the range has to be checked
    // before narrowing to 16 bits, where 65536 would become 0 and -5 would become 65531.
    const Case cases[] = {
        {"192.168.0.2\r\n37564", "192.168.0.2", 37564},
        {"relay.example\n4000\n", "relay.example", 4000},
        {"  host \t 1", "host", 1},
        {"host\r\n65535", "host", 65535},
        {"host\r\n65536", "host", std::nullopt},
        {"host\r\n0", "host", std::nullopt},
        {"host\r\n-5", "host", std::nullopt},
        {"host\r\nport", "host", std::nullopt},
        {"host", "host", std::nullopt},
        {"", std::nullopt, std::nullopt},
        {longHost + "\r\n80", std::nullopt, 80},
        {std::string(Settings::kMaxHostLength, 'h') + "\r\n80", std::string(Settings::kMaxHostLength, 'h'), 80},
    };
    for (const Case& c : cases) {
        const NetworkFile file = ParseNetworkFile(c.text);
        EXPECT_EQ(file.host, c.host) << c.text;
        EXPECT_EQ(file.port, c.port) << c.text;
    }
}

}  // namespace
}  // namespace Network
