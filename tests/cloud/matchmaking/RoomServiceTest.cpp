// Two matchmaking clients over the real peer against the local room service on 127.0.0.1.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <utility>

#include "cloud/matchmaking/ScriptedClient.h"
#include "cloud/wire/Datagram.h"
#include "cloud/wire/EnetCommand.h"
#include "roomserver/RoomService.h"

namespace Cloud::Matchmaking {
namespace {

using Common::Hashtable;
using Common::JString;
using Testing::TraceListener;
using Testing::utf8;
using ::testing::ElementsAre;
using Role = RoomServer::RoomService::Role;
namespace S = ClientState;

// Passes the peer's reports on to the client and notes every state the client passes through.
class StateRecorder : public Wire::WireListener {
public:
    void onOperationResponse(const Wire::OperationResponse& response) override
    {
        client->onOperationResponse(response);
        note();
    }
    void onStatusChanged(int statusCode) override
    {
        client->onStatusChanged(statusCode);
        note();
    }
    void onEvent(const Wire::EventData& event) override
    {
        client->onEvent(event);
        note();
    }
    void onPingResponse(const JString& address, unsigned milliseconds) override { client->onPingResponse(address, milliseconds); }
    void debugReturn(int level, const JString& line) override { client->debugReturn(level, line); }

    void note()
    {
        if (states.empty() || states.back() != client->getState()) {
            states.push_back(client->getState());
            if (entered) {
                entered(client->getState());
            }
        }
    }

    Client* client = nullptr;
    std::vector<int> states;
    // Called inside the report or the call that brought the client into a state.
    std::function<void(int)> entered;
};

// A player of the test: a client whose listener takes the sixth region, as the game does.
struct Member : TraceListener {
    explicit Member(uint8_t protocol = Wire::Internal::PeerBase::kProtocolUdp)
        : client(*this, u"0c4f7a6e-1b2d-4c8e-9f00-123456789abc", u"0.9", protocol, true, RegionSelectionMode::SELECT,
                 [this](Wire::WireListener& listener, uint8_t protocol) {
                     recorder.client = dynamic_cast<Client*>(&listener);
                     PeerConnectionPtr made = WirePeerConnection::make(recorder, protocol);
                     peer = &static_cast<WirePeerConnection&>(*made).peer();
                     return made;
                 })
    {
    }
    void OnAvailableRegions(const Common::JVector<JString>& regions, const Common::JVector<JString>& addresses) override
    {
        TraceListener::OnAvailableRegions(regions, addresses);
        client.selectRegion(regions[5]);
    }
    // Calls an operation of the client and notes the state it leaves.
    bool call(const std::function<bool(Client&)>& operation)
    {
        const bool done = operation(client);
        recorder.note();
        return done;
    }

    StateRecorder recorder;
    Wire::WirePeer* peer = nullptr;
    Client client;
};

// Services both clients until `done` holds, for at most ten seconds.
bool serviceUntil(Member& a, Member& b, const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        a.client.service();
        b.client.service();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

Common::Object message(const char* text)
{
    Hashtable content;
    content.put(static_cast<unsigned char>(0), reinterpret_cast<const uint8_t*>(text), static_cast<int>(std::strlen(text)));
    return Common::ValueObject<Hashtable>(content);
}

std::string dump(const Member& m)
{
    std::string text = "\ntrace:";
    for (const std::string& line : m.trace) {
        text += "\n  " + line;
    }
    text += "\nstates:";
    for (int state : m.recorder.states) {
        text += " " + std::to_string(state);
    }
    text += "\nlog:";
    for (const std::string& line : m.lines) {
        text += "\n  " + line;
    }
    return text;
}

// Whether the member's listener has heard a callback that starts with `line`.
bool heard(const Member& m, const std::string& line)
{
    for (const std::string& entry : m.trace) {
        if (entry.rfind(line, 0) == 0) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> withoutRoomLists(const std::vector<std::string>& trace)
{
    std::vector<std::string> kept;
    for (const std::string& line : trace) {
        if (line != "roomList") {
            kept.push_back(line);
        }
    }
    return kept;
}

// The receiver group of every player of the room, the sender included.
constexpr uint8_t kReceiverAll = 1;

JString nameServerOf(const RoomServer::RoomService& service)
{
    return JString(service.address(Role::Name, RoomServer::ClientLink::Transport::Udp).c_str());
}

std::function<bool()> in(Member& m, int state)
{
    return [&m, state] { return m.client.getState() == state; };
}

// Both members connect; a creates the room "Room" and b joins it.
void meetInRoom(Member& a, Member& b, const JString& nameServer)
{
    ASSERT_TRUE(a.call([&](Client& c) { return c.connect(AuthenticationValues(), u"Alice", nameServer); }));
    ASSERT_TRUE(b.call([&](Client& c) { return c.connect(AuthenticationValues(), u"Bob", nameServer); }));
    ASSERT_TRUE(serviceUntil(a, b, [&] { return in(a, S::InLobby)() && in(b, S::InLobby)(); })) << dump(a) << dump(b);
    ASSERT_TRUE(a.call([](Client& c) { return c.opCreateRoom(u"Room", RoomOptions().setMaxPlayers(2)); }));
    ASSERT_TRUE(serviceUntil(a, b, in(a, S::InRoom))) << dump(a);
    ASSERT_TRUE(b.call([](Client& c) { return c.opJoinRoom(u"Room"); }));
    ASSERT_TRUE(serviceUntil(a, b, [&] { return in(b, S::InRoom)() && heard(a, "joined 2"); })) << dump(a) << dump(b);
}

TEST(RoomServiceTest, TwoClientsMeetTalkAndPart)
{
    RoomServer::RoomService service;
    ASSERT_TRUE(service.valid());
    service.start();
    Member a;
    Member b;
    ASSERT_NO_FATAL_FAILURE(meetInRoom(a, b, nameServerOf(service)));

    const RaiseEventOptions everyone(0, 0, nullptr, 0, kReceiverAll);
    ASSERT_TRUE(a.call([&](Client& c) { return c.opRaiseEvent(true, message("hi"), 0, everyone); }));
    ASSERT_TRUE(serviceUntil(a, b, [&] { return heard(a, "event 0 from 1") && heard(b, "event 0 from 1"); })) << dump(a) << dump(b);
    ASSERT_TRUE(b.call([&](Client& c) { return c.opRaiseEvent(true, message("yo"), 0, everyone); }));
    ASSERT_TRUE(serviceUntil(a, b, [&] { return heard(a, "event 0 from 2") && heard(b, "event 0 from 2"); })) << dump(a) << dump(b);

    ASSERT_TRUE(b.call([](Client& c) { return c.opLeaveRoom(); }));
    ASSERT_TRUE(serviceUntil(a, b, [&] { return in(b, S::InLobby)() && heard(a, "left 2"); })) << dump(a) << dump(b);
    ASSERT_TRUE(a.call([](Client& c) { return c.opLeaveRoom(); }));
    ASSERT_TRUE(serviceUntil(a, b, in(a, S::InLobby))) << dump(a);
    for (Member* m : {&a, &b}) {
        m->call([](Client& c) {
            c.disconnect();
            return true;
        });
    }
    ASSERT_TRUE(serviceUntil(a, b, [&] { return in(a, S::Disconnected)() && in(b, S::Disconnected)(); })) << dump(a) << dump(b);

    const std::string regions = R"(regions ["eu", "us", "usw", "asia", "jp", "lan"])";
    const std::string hi = "{0=[104, 105]}";
    const std::string yo = "{0=[121, 111]}";
    // Room list updates reach the lobby whenever rooms change, so they are left out of the traces.
    EXPECT_THAT(withoutRoomLists(a.trace),
                ElementsAre(regions, "secret", "connectResult 0 '' ", "createResult 1 {} {1={}} 0 ''", "joined 1 of [1] Alice",
                            "joined 2 of [1, 2] Bob", "event 0 from 1 " + hi, "event 0 from 2 " + yo, "left 2", "leftRoom 0",
                            "disconnected"));
    EXPECT_THAT(withoutRoomLists(b.trace),
                ElementsAre(regions, "secret", "connectResult 0 '' ", "joinResult 2 {} {1={}, 2={}} 0 ''", "joined 2 of [1, 2] Bob",
                            "event 0 from 1 " + hi, "event 0 from 2 " + yo, "leftRoom 0", "disconnected"));
    const std::vector<int> journey = {S::ConnectingToNameServer, S::ConnectedToNameServer, S::LeavingNameServer,
                                      S::ConnectingToMaster,     S::ConnectedToMaster,     S::OnMaster,
                                      S::InLobby,                S::LeavingMaster,         S::ConnectingToGameServer,
                                      S::ConnectedToGameServer,  S::JoiningOnGameServer,   S::InRoom,
                                      S::LeavingRoom,            S::LeavingGameServer,     S::ReturningToMaster,
                                      S::ReturnedToMaster,       S::OnMasterAfterRoom,     S::InLobby,
                                      S::Disconnecting,          S::Disconnected};
    EXPECT_EQ(a.recorder.states, journey);
    EXPECT_EQ(b.recorder.states, journey);
    service.stop();
}

// Each transport as the service names it and as the client does.
constexpr std::pair<RoomServer::ClientLink::Transport, uint8_t> kTransports[] = {
    {RoomServer::ClientLink::Transport::Udp, Wire::Internal::PeerBase::kProtocolUdp},
    {RoomServer::ClientLink::Transport::Tcp, Wire::Internal::PeerBase::kProtocolTcp}};

// The lounge gives up on a slow connect by disconnecting while the name lookup still runs: over
// either transport the client hears of the end once, and of nothing after it.
TEST(RoomServiceTest, ADisconnectBeforeTheConnectionIsMadeEndsIt)
{
    RoomServer::RoomService service;
    ASSERT_TRUE(service.valid());
    service.start();
    for (const auto& [transport, protocol] : kTransports) {
        SCOPED_TRACE(static_cast<int>(protocol));
        Member a(protocol);
        const JString nameServer(service.address(Role::Name, transport).c_str());
        ASSERT_TRUE(a.call([&](Client& c) { return c.connect(AuthenticationValues(), u"Alice", nameServer); }));
        a.call([](Client& c) {
            c.disconnect();
            return true;
        });
        EXPECT_THAT(a.trace, ElementsAre("disconnected"));
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (std::chrono::steady_clock::now() < until) {
            a.client.service();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_THAT(a.trace, ElementsAre("disconnected")) << dump(a);
        EXPECT_EQ(a.client.getState(), S::Disconnected);
    }
    service.stop();
}

// The application gives the connection up at a step of the journey through the three servers and
// back: over either transport the client ends disconnected, hears that once and hears nothing else
// after the disconnect was asked, whatever the servers still answer meanwhile (a room created or
// joined, a region list, a login, a room list).
TEST(RoomServiceTest, ADisconnectAtAnyStepOfTheJourneyEndsItWithOneDisconnectedAndNothingElse)
{
    // A step is the state the client has just entered, or the room request just sent.
    struct Step {
        const char* name;
        int state;
    };
    constexpr int kCreateAsked = -1;
    const Step steps[] = {
        {"connecting to the name server", S::ConnectingToNameServer},
        {"on the name server", S::ConnectedToNameServer},
        {"leaving the name server", S::LeavingNameServer},
        {"connecting to the master server", S::ConnectingToMaster},
        {"logging in on the master server", S::ConnectedToMaster},
        {"joining the lobby", S::OnMaster},
        {"in the lobby", S::InLobby},
        {"a room asked for", kCreateAsked},
        {"leaving the master server", S::LeavingMaster},
        {"connecting to the game server", S::ConnectingToGameServer},
        {"logging in on the game server", S::ConnectedToGameServer},
        {"creating the room on the game server", S::JoiningOnGameServer},
        {"in the room", S::InRoom},
        {"leaving the room", S::LeavingRoom},
        {"leaving the game server", S::LeavingGameServer},
        {"returning to the master server", S::ReturningToMaster},
        {"logging in again", S::ReturnedToMaster},
        {"joining the lobby again", S::OnMasterAfterRoom},
    };
    RoomServer::RoomService service;
    ASSERT_TRUE(service.valid());
    service.start();
    for (const auto& [transport, protocol] : kTransports) {
        for (const Step& step : steps) {
            // A TCP link ends at once: the client leaves a server inside the answer that sends it on.
            const bool passing = step.state == S::LeavingNameServer || step.state == S::LeavingMaster ||
                                 step.state == S::LeavingGameServer;
            if (passing && protocol == Wire::Internal::PeerBase::kProtocolTcp) {
                continue;
            }
            SCOPED_TRACE(std::string(step.name) +
                         (protocol == Wire::Internal::PeerBase::kProtocolUdp ? " over UDP" : " over TCP"));
            Member a(protocol);
            bool reached = false;
            a.recorder.entered = [&](int state) { reached = reached || state == step.state; };
            // One report at a time, so that the client stops where the step is reached with the
            // servers' next answers still to come.
            const auto serviceUntil = [&](int state) {
                const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (!reached && a.client.getState() != state && std::chrono::steady_clock::now() < deadline) {
                    a.client.serviceBasic();
                    while (!reached && a.client.dispatchIncomingCommands()) {
                    }
                    a.client.sendOutgoingCommands();
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                return reached || a.client.getState() == state;
            };
            const JString nameServer(service.address(Role::Name, transport).c_str());
            ASSERT_TRUE(a.call([&](Client& c) { return c.connect(AuthenticationValues(), u"Alice", nameServer); }));
            ASSERT_TRUE(serviceUntil(S::InLobby)) << dump(a);
            if (!reached) {
                ASSERT_TRUE(a.call([](Client& c) { return c.opCreateRoom(u"Room", RoomOptions().setMaxPlayers(2)); }));
                reached = step.state == kCreateAsked;
            }
            ASSERT_TRUE(serviceUntil(S::InRoom)) << dump(a);
            if (!reached) {
                ASSERT_TRUE(a.call([](Client& c) { return c.opLeaveRoom(); }));
            }
            ASSERT_TRUE(serviceUntil(S::InLobby)) << dump(a);
            ASSERT_TRUE(reached) << "the step was never reached" << dump(a);
            // What the client asked goes out, and it gives up before the answer is back.
            a.client.sendOutgoingCommands();
            const size_t heardBefore = a.trace.size();
            a.client.disconnect();
            // Long enough for what the servers still send to arrive and for UDP's acknowledgement.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
            while (std::chrono::steady_clock::now() < until || a.client.getState() != S::Disconnected) {
                if (std::chrono::steady_clock::now() > until + std::chrono::seconds(10)) {
                    break;
                }
                a.client.service();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            EXPECT_EQ(a.client.getState(), S::Disconnected) << dump(a);
            const std::vector<std::string> after(a.trace.begin() + static_cast<std::ptrdiff_t>(heardBefore),
                                                 a.trace.end());
            EXPECT_THAT(after, ElementsAre("disconnected")) << dump(a);
        }
    }
    service.stop();
}

// Whether one of the member's log lines holds `text`.
bool logged(const Member& m, const std::string& text)
{
    return std::any_of(m.lines.begin(), m.lines.end(), [&text](const std::string& line) { return line.find(text) != std::string::npos; });
}

TEST(RoomServiceTest, AnEncryptedSessionDropsAndCountsATamperedDatagram)
{
    RoomServer::RoomService service;
    ASSERT_TRUE(service.valid());
    service.setDatagramEncryption(true);
    std::atomic<int> encrypted{0};
    std::atomic<bool> tamper{false};
    // Only the game server's datagrams, which reach the clients' live links: the master server may
    // still resend to a link its client has left for the game server, where a datagram changed on
    // the way would be lost without a trace.
    service.setDatagramFilter(Role::Game, [&](std::vector<uint8_t>& datagram) {
        if (datagram.size() > 2 && datagram[2] == 0x01) {
            ++encrypted;
            // One byte of the ciphertext changed on the way, as an attacker on the path could.
            if (tamper.exchange(false)) {
                datagram[30] ^= 0x20;
            }
        }
    });
    service.start();
    Member a;
    Member b;
    ASSERT_NO_FATAL_FAILURE(meetInRoom(a, b, nameServerOf(service)));
    // The game server has spoken encrypted since each client authenticated there.
    EXPECT_GT(encrypted.load(), 0);

    tamper = true;
    const RaiseEventOptions everyone(0, 0, nullptr, 0, kReceiverAll);
    ASSERT_TRUE(a.call([&](Client& c) { return c.opRaiseEvent(true, message("hi"), 0, everyone); }));
    ASSERT_TRUE(b.call([&](Client& c) { return c.opRaiseEvent(true, message("yo"), 0, everyone); }));
    // The tampered datagram is dropped and counted by the client it reached; it is sent again,
    // so every message still arrives.
    ASSERT_TRUE(serviceUntil(a, b, [&] {
        return !tamper && a.peer->getDatagramsDropped() + b.peer->getDatagramsDropped() == 1 && heard(a, "event 0 from 1") &&
               heard(a, "event 0 from 2") && heard(b, "event 0 from 1") && heard(b, "event 0 from 2");
    })) << dump(a) << dump(b);
    EXPECT_TRUE(logged(a, "Ignored package due to wrong HMAC.") || logged(b, "Ignored package due to wrong HMAC.")) << dump(a) << dump(b);
    service.stop();
}

TEST(RoomServiceTest, TrafficStatisticsReachTheApplicationThroughTheClient)
{
    RoomServer::RoomService service;
    ASSERT_TRUE(service.valid());
    service.start();
    Member a;
    Member b;
    JString text;
    a.client.resetTrafficStats();
    ASSERT_TRUE(a.call([&](Client& c) { return c.connect(AuthenticationValues(), u"Alice", nameServerOf(service)); }));
    ASSERT_TRUE(serviceUntil(a, b, in(a, S::InLobby))) << dump(a);

    const std::string all = utf8(a.client.vitalStatsToString(text, true));
    EXPECT_THAT(all, ::testing::HasSubstr("Incoming: TotalPacketBytes: ")) << all;
    EXPECT_GT(a.peer->getTrafficStatsIncoming().getTotalPacketCount(), 0);
    EXPECT_GT(a.peer->getTrafficStatsGameLevel().getResultCount(), 0);
    // The bystander never turned them on.
    EXPECT_EQ(b.peer->getTrafficStatsGameLevel().getSendOutgoingCommandsCalls(), 0);

    const int sendCalls = a.peer->getTrafficStatsGameLevel().getSendOutgoingCommandsCalls();
    ASSERT_GT(sendCalls, 1);
    a.client.resetTrafficStatsMaximumCounters();
    EXPECT_THAT(utf8(a.client.vitalStatsToString(text, false)),
                ::testing::HasSubstr("Longest delta between Send: 0ms Dispatch: 0ms. Longest callback OnEv: 0=0ms OnResp: 0=0ms. "
                                     "Calls of Send: " + std::to_string(sendCalls)));
    a.client.resetTrafficStats();
    EXPECT_EQ(a.peer->getTrafficStatsGameLevel().getSendOutgoingCommandsCalls(), 0);
    a.client.disconnect();
    ASSERT_TRUE(serviceUntil(a, b, in(a, S::Disconnected))) << dump(a);
    service.stop();
}

// Sends `count` connects to the UDP port at "127.0.0.1:port", each from an address of its own that
// never reads what comes back, as a flood with forged addresses would.
void strayConnects(const std::string& address, size_t count)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(std::stoi(address.substr(address.find(':') + 1))));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Wire::Internal::EnetCommand connect = Wire::Internal::EnetCommand::connect(2);
    connect.reliableSequenceNumber = 1;
    std::vector<uint8_t> datagram(Wire::Internal::Datagram::kHeaderSize + connect.serializedSize());
    connect.serialize(datagram.data() + Wire::Internal::Datagram::kHeaderSize);
    for (size_t i = 0; i < count; ++i) {
        Wire::Internal::DatagramHeader header;
        header.commandCount = 1;
        header.challenge = static_cast<uint32_t>(i);
        Wire::Internal::Datagram::finish(datagram.data(), datagram.size(), header);
        const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ::sendto(socket, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        ::close(socket);
    }
}

class StrayConnects : public ::testing::TestWithParam<bool> {};

// Connects whose senders never answer open no link on any server, while two players, with
// encrypted datagrams or plain ones, log in, meet and talk as before.
TEST_P(StrayConnects, OpenNoLinkWhilePlayersMeet)
{
    constexpr size_t kStrays = 300;
    RoomServer::RoomService service;
    ASSERT_TRUE(service.valid());
    service.setDatagramEncryption(GetParam());
    service.start();
    const auto flood = [&service] {
        for (const Role role : {Role::Name, Role::Master, Role::Game}) {
            strayConnects(service.address(role, RoomServer::ClientLink::Transport::Udp), kStrays);
        }
    };
    flood();
    Member a;
    Member b;
    ASSERT_NO_FATAL_FAILURE(meetInRoom(a, b, nameServerOf(service)));
    const RaiseEventOptions everyone(0, 0, nullptr, 0, kReceiverAll);
    ASSERT_TRUE(a.call([&](Client& c) { return c.opRaiseEvent(true, message("hi"), 0, everyone); }));
    ASSERT_TRUE(serviceUntil(a, b, [&] { return heard(b, "event 0 from 1"); })) << dump(a) << dump(b);
    // A flood just before the count, well within the time a link that was never answered is kept.
    flood();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    service.stop();
    // At most a link of each player on each server.
    EXPECT_LE(service.linkCount(), 6u);
    EXPECT_EQ(service.encryptedCounts().received > 0, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Datagrams, StrayConnects, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Encrypted" : "Plain"; });

}  // namespace
}  // namespace Cloud::Matchmaking
