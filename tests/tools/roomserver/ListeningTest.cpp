#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cloud/common/UTF8String.h"
#include "cloud/common/ValueObject.h"
#include "roomserver/Listening.h"
#include "roomserver/RoomService.h"
#include "tools/roomserver/NetworkNamespaces.h"
#include "tools/roomserver/RawClient.h"

namespace RoomServer::Testing {

namespace {

using Cloud::Common::JString;
using Cloud::Common::Object;
using Cloud::Common::ValueObject;
using Cloud::Wire::Parameters;
using Role = RoomService::Role;
using Transport = ClientLink::Transport;

std::string stringOf(const Object& value)
{
    return Cloud::Common::UTF8String(ValueObject<JString>(value).getDataCopy()).cstr();
}

std::string portText(const std::string& address)
{
    return address.substr(address.rfind(':') + 1);
}

OperationRequest operation(uint8_t code, std::initializer_list<std::pair<uint8_t, Object>> entries = {})
{
    Parameters parameters;
    for (const auto& [key, value] : entries) {
        parameters.put(key, value);
    }
    return OperationRequest(code, parameters);
}

// What a client is handed on its way from the name server to a room's game server.
struct Handed {
    std::string regionMaster;
    std::string master;
    std::string game;
};

class Journey {
public:
    // Steps the service as it goes, unless the service runs on a thread of its own.
    Journey(RoomService& service, Transport transport, bool stepsService = true)
        : service_(service), stepsService_(stepsService), client_(makeClient(transport))
    {}

    // Connects to the server at `host` and the port it listens on, leaving the one before.
    bool connect(Role role, const std::string& host)
    {
        if (role != Role::Name) {
            client_->disconnect();
        }
        return client_->connect(host + ":" + portText(service_.address(role, client_->transport()))) &&
               run([this] { return client_->connected(); });
    }

    OperationResponse ask(const OperationRequest& question, bool encrypted = false)
    {
        const OperationResponse* answer = nullptr;
        client_->send(question, encrypted);
        run([&] { return (answer = client_->takeResponse(question.getOperationCode())) != nullptr; });
        return answer != nullptr ? *answer : OperationResponse(question.getOperationCode(), -100);
    }

    // The walk a game makes, reaching each server at `host`.
    Handed walk(const std::string& host)
    {
        Handed handed;
        if (!connect(Role::Name, host) || !client_->exchangeKeys() || !run([this] { return client_->keysAgreed(); })) {
            return handed;
        }
        const OperationResponse regions = ask(operation(220, {{224, ValueObject<JString>(u"app-id")}}), true);
        const auto addresses = ValueObject<JString*>(regions.getParameterForCode(230)).getDataCopy();
        if (addresses.getSize() > 5) {
            handed.regionMaster = Cloud::Common::UTF8String(addresses[5]).cstr();
        }
        const OperationResponse login = ask(operation(230, {{224, ValueObject<JString>(u"app-id")},
                                                            {220, ValueObject<JString>(u"0.9")},
                                                            {210, ValueObject<JString>(u"lan")}}),
                                            true);
        handed.master = stringOf(login.getParameterForCode(230));
        const Object secret = login.getParameterForCode(221);
        if (!connect(Role::Master, host) || ask(operation(230, {{221, secret}})).getReturnCode() != 0) {
            return handed;
        }
        handed.game = stringOf(ask(operation(227, {{255, ValueObject<JString>(u"room")}})).getParameterForCode(230));
        return handed;
    }

private:
    template <class Done>
    bool run(Done done)
    {
        return runUntil(stepsService_ ? &service_ : nullptr, {client_.get()}, done);
    }

    RoomService& service_;
    bool stepsService_;
    std::unique_ptr<RawClient> client_;
};

class Listened : public ::testing::TestWithParam<Transport> {};

// Each client is handed the master and game servers at the address it reached the service on, or
// at the host announced: a friend on the LAN gets the LAN address, never 127.0.0.1, and a service
// on every address tells each client the one it came in by, and answers it from that one (the
// route to 127.0.0.1 would pick 127.0.0.1).
TEST_P(Listened, HandsEachClientTheServersWhereItCanReachThem)
{
    // Where no network namespaces can be made, this machine's own address beyond loopback stands
    // for a LAN's; what goes to it stays on the machine.
    const std::vector<uint32_t> own = ownAddresses();
    if (own.empty()) {
        GTEST_SKIP() << "this machine has no address outside loopback";
    }
    const uint32_t lan = own.front();
    const std::string lanHost = dottedAddress(lan);
    struct Case {
        const char* what;
        Listening listening;
        std::string reachedOn;
        std::string handedHost;
    };
    const Case cases[] = {
        {"on the LAN address", Listening{lan}, lanHost, lanHost},
        {"on every address, reached on the LAN's", Listening{INADDR_ANY}, lanHost, lanHost},
        {"on every address, reached on loopback", Listening{INADDR_ANY}, "127.0.0.1", "127.0.0.1"},
        {"on every address, reached on a second loopback address", Listening{INADDR_ANY}, "127.0.0.2", "127.0.0.2"},
        {"announcing a router's name", Listening{lan, 0, "rooms.example"}, lanHost, "rooms.example"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RoomService service(Cloud::Platform::TickClock::system(), c.listening);
        ASSERT_TRUE(service.valid());
        Journey journey(service, GetParam());
        const Handed handed = journey.walk(c.reachedOn);
        const std::string master = c.handedHost + ":" + portText(service.address(Role::Master, GetParam()));
        EXPECT_EQ(handed.regionMaster, master);
        EXPECT_EQ(handed.master, master);
        EXPECT_EQ(handed.game, c.handedHost + ":" + portText(service.address(Role::Game, GetParam())));
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, Listened, ::testing::Values(Transport::Udp, Transport::Tcp),
                         [](const auto& info) { return info.param == Transport::Udp ? "Udp" : "Tcp"; });

// A host's machine on a LAN with three addresses: two on its network card, and one on another
// interface (wired and wireless) that the friend's machine reaches through the first. A service
// on every address prints a line for each; every line answers the friend over both transports,
// handing it the servers at the address it wrote, as does a second address announced. Each
// machine is a network namespace, the service running on a thread made in the host's.
TEST(Listening, EveryLinePrintedForAFriendAnswersOverBothTransports)
{
    NetworkNamespaces lan({"host", "friend"});
    if (!lan.made()) {
        GTEST_SKIP() << "network namespaces cannot be made here (needs root and ip netns)";
    }
    ASSERT_TRUE(lan.join("host", "10.77.0.1/24", "friend", "10.77.0.2/24", "lan"));
    ASSERT_TRUE(lan.ip("host", "addr add 10.77.0.3/24 dev lan"));
    ASSERT_TRUE(lan.ip("host", "link add wifi type veth peer name wifiend") && lan.ip("host", "link set wifiend up") &&
                lan.ip("host", "addr add 10.77.1.1/24 dev wifi") && lan.ip("host", "link set wifi up"));
    ASSERT_TRUE(lan.ip("friend", "route add default via 10.77.0.1"));
    struct Case {
        const char* what;
        std::string announce;
        std::vector<std::string> printed;
    };
    const Case cases[] = {
        {"on every address", "", {"10.77.0.1", "10.77.0.3", "10.77.1.1"}},
        {"announcing the second address", "10.77.0.3", {"10.77.0.3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(lan.enter("host"));
        const Listening listening{INADDR_ANY, 0, c.announce};
        RoomService service(Cloud::Platform::TickClock::system(), listening);
        std::vector<std::string> printed = hostsToWrite(listening);
        service.start();
        ASSERT_TRUE(lan.enter("friend"));
        ASSERT_TRUE(service.valid());
        std::sort(printed.begin(), printed.end());
        EXPECT_EQ(printed, c.printed);
        for (const std::string& host : printed) {
            for (const Transport transport : {Transport::Udp, Transport::Tcp}) {
                SCOPED_TRACE(host + (transport == Transport::Udp ? " over UDP" : " over TCP"));
                Journey journey(service, transport, false);
                const Handed handed = journey.walk(host);
                EXPECT_EQ(handed.master, host + ":" + portText(service.address(Role::Master, transport)));
                EXPECT_EQ(handed.game, host + ":" + portText(service.address(Role::Game, transport)));
            }
        }
        service.stop();
    }
}

// A port the system has free at the moment, on loopback.
uint16_t freePort()
{
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

// Given the name server's port, the service listens on it over both transports and on the two
// above it for the master and game servers: the ports a host opens in a firewall.
TEST(Listening, AGivenPortAndTheTwoAboveItServeBothTransports)
{
    std::optional<RoomService> service;
    uint16_t port = 0;
    // Tried again where another program took one of the three meanwhile.
    for (int attempt = 0; attempt < 20 && !(service && service->valid()); ++attempt) {
        port = std::min<uint16_t>(freePort(), 65533);
        service.reset();
        service.emplace(Cloud::Platform::TickClock::system(), Listening{INADDR_LOOPBACK, port});
    }
    ASSERT_TRUE(service && service->valid());
    for (const Transport transport : {Transport::Udp, Transport::Tcp}) {
        EXPECT_EQ(service->address(Role::Name, transport), "127.0.0.1:" + std::to_string(port));
        EXPECT_EQ(service->address(Role::Master, transport), "127.0.0.1:" + std::to_string(port + 1));
        EXPECT_EQ(service->address(Role::Game, transport), "127.0.0.1:" + std::to_string(port + 2));
    }
}

// On a LAN address the clients of one address of another machine hold at most its share of the
// places, the one beyond it turned away with its reason; this machine's own loopback clients are
// not held to it.
TEST(Listening, AnAddressBeyondLoopbackHoldsAtMostItsShare)
{
    // Where no network namespaces can be made, this machine's own address beyond loopback stands
    // for a LAN's; what goes to it stays on the machine.
    const std::vector<uint32_t> own = ownAddresses();
    if (own.empty()) {
        GTEST_SKIP() << "this machine has no address outside loopback";
    }
    const uint32_t lan = own.front();
    for (const uint32_t address : {lan, static_cast<uint32_t>(INADDR_LOOPBACK)}) {
        SCOPED_TRACE(dottedAddress(address));
        RoomService service(Cloud::Platform::TickClock::system(), Listening{address});
        ASSERT_TRUE(service.valid());
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_addr.s_addr = htonl(address);
        server.sin_port =
            htons(static_cast<uint16_t>(std::stoi(portText(service.address(Role::Name, Transport::Tcp)))));
        constexpr size_t kTried = LinkPlaces::kMaxPerAddress + 1;
        std::vector<int> streams;
        for (size_t i = 0; i < kTried; ++i) {
            streams.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
            ASSERT_EQ(::connect(streams.back(), reinterpret_cast<const sockaddr*>(&server), sizeof server), 0);
        }
        const bool loopback = address == INADDR_LOOPBACK;
        const size_t held = loopback ? kTried : LinkPlaces::kMaxPerAddress;
        EXPECT_TRUE(runUntil(
            &service, {},
            [&] { return service.linkCount() == held && service.ends().count(LinkEnd::AddressFull) == kTried - held; }))
            << service.linkCount() << " held, " << service.ends().count(LinkEnd::AddressFull) << " turned away";
        for (const int stream : streams) {
            ::close(stream);
        }
    }
}

}  // namespace

}  // namespace RoomServer::Testing
