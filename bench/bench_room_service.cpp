// The local room service on its own thread over TCP while one client floods it. The flood goes
// out from a thread of its own as ready-made frames (the flooding client reads what comes back
// only to drop it), and meanwhile an honest client asks the name server for its regions again and
// again for ten seconds after the flood has gone out. The time is the longest wait for one of
// those answers (answer_ms; when an answer takes more than a minute the run gives up and reports
// answered 0).
//
// PropertyFlood/N: a player sets N room properties in one request.
// LobbyFlood/N: with 190 rooms open, a client sends N lobby requests at once.
// EventFlood/N: a player of a room of eight sends N events of 0.9 MB to the whole room; the other
// seven read them.
//
// HonestPair/F: two players of a room over UDP raise 100-byte game events for each other 60 times
// a second (as bench_room_capacity's players do), for a second while F starts and then for five
// measured seconds while it goes on: 0 nothing (the quiet figures), 1 large requests (a client
// sends room property changes of 32,000 keys, 224 kB frames, as fast as the service reads them),
// 2 property updates (a third member of the pair's room sends a 999-entry update of its own
// properties 290 times a second, within the request budget, over reliable UDP), 3 idle links
// (4,000 TCP connections to the three servers and 4,000 UDP links to the game server from eight
// addresses, logged in, sending only their keep-alives). Meanwhile a new client logs in every half
// second: a secret from the name server, then a room of its own on the game server over UDP.
// Counters: p50_ms and p99_ms of the time from raising an event to the other player's taking it
// (target for p99: p99_target_ms), delivered (the share of the events raised that arrived), logins,
// failed_logins (no answer within five seconds, or a refusal; target 0), login_max_ms, the flood's
// requests sent in all (flood_requests) and, for property updates, how many the service carried
// out (flood_accepted).
//
// PlaceHolders/from:F/login:L: one local process holds as many connections to the service as it
// is given (10,240 TCP connections spread over the three servers and 2,048 reliable-UDP links to
// the game server), each sending a keep-alive every three seconds and opened again as soon as the
// service ends it, from 127.0.0.1 (F 0), where every local player comes from, or from 127.0.0.2 to
// 127.0.0.6 (F 1); its connections never log in (L 0), or log in and idle, on the master server in
// its lobby (L 1). Meanwhile two players from 127.0.0.1 meet ten times as the game's would: each gets
// its secret from the name server, logs in to the master server, where one creates a room and the
// other joins it, and then to the game server, where they meet and raise a game event each for the
// other. The service runs in a process of its own, held to one core. Counters: streams_held and
// links_held (what the crowd held when the players began), reopened_per_s, pairs, pairs_in (pairs
// that played within five seconds; target 10, pairs_in_target), pair_p50_ms, pair_max_ms,
// service_mb and service_cpu_pct (its resident memory and its CPU time as a share of its core
// while the pairs met), load_1m.
//
// PlaceCrowds/crowd:K: one local process keeps a crowd of TCP connections from 127.0.0.1, each
// opened again as soon as the service ends it: 0, 8,300 to the game server, each logging in with a
// secret of its own and making a room of its own; 1, 12,000 to the master server, each logging in;
// 2, 12,000 spread over the three servers that never log in; 3, 260 to the game server, each logging
// in with a secret of its own, 160 of them in rooms of four raising 0.9 MB events for their room as
// fast as the service takes them and never reading, 100 sending a 1 MiB frame 4 kB every 100 ms; 4,
// 8,300 to the master server, each logging in and joining the lobby, where it sits reading what it
// is sent and pinging every 3 s, not opened again once the service ends it; the players come once
// the sitters have asked for nothing for longer than a lobby player's patience, and three hosts
// each wait alone in a room for 10 s before their guests come (hosts_kept of hosts). A
// pair that met before the crowd came plays on meanwhile, ten players log in and browse the lobby
// for 30 s before they make a room, and ten pairs meet as in PlaceHolders; beside crowd 3, a TCP
// player sets a 1 MB table of its properties for the other player of its room once before the
// crowd comes and three times while it is there. Counters: streams_held, reopened_per_s,
// browsers_in of browsers, pairs_in of pairs, pair_p50_ms, playing_in, playing_raised, playing_lost
// and playing_disconnected (the pair that was playing), service_peak_mb beside service_target_mb,
// and for crowd 3 table_quiet_ms (the table's time before the crowd came), tables_in of tables,
// table_p50_ms and table_max_ms (the tables' times to the other player beside it), load_1m.
//
// ListingTooMuch/transport:T: rooms that try to list 600 kB each in the lobby while players join it
// and wait for every other room (see the function). FlappingLobby/serviced:P: rooms whose lobby
// entries change thousands of times a second while lobby members are serviced every P ms (see the
// function).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackCrowd.h"
#include "MachineLoad.h"
#include "RoomPlayers.h"
#include "RoomRequest.h"
#include "ServiceProcess.h"
#include "cloud/common/UTF8String.h"
#include "cloud/common/ValueObject.h"
#include "cloud/wire/BigEndian.h"
#include "cloud/wire/Messages.h"
#include "roomserver/RoomService.h"
#include "session/network/NativeSocket.h"
#include "tools/roomserver/LoopbackLinks.h"
#include "tools/roomserver/RawClient.h"

namespace {

using namespace RoomServer;
using namespace RoomServer::Testing;
using Cloud::Common::Hashtable;
using Cloud::Common::JString;
using Cloud::Common::ValueObject;
using Clock = std::chrono::steady_clock;
using Role = RoomService::Role;
using Clients = std::vector<std::unique_ptr<RawClient>>;
using Bytes = std::vector<uint8_t>;

constexpr auto kPatience = std::chrono::seconds(60);
constexpr auto kWatch = std::chrono::seconds(10);
constexpr auto kSetUpPatience = std::chrono::seconds(10);
constexpr int kLobbyRooms = 190;
constexpr int kRoomOfEight = 8;
constexpr size_t kEventBytes = 900 * 1000;

using bench::Request;

// A service on its own thread and the clients that meet in it.
class Run {
public:
    Run() { service.start(); }
    ~Run() { service.stop(); }

    std::unique_ptr<RawClient> Connected(Role role, ClientLink::Transport transport = ClientLink::Transport::Tcp)
    {
        auto client = makeClient(transport);
        client->connect(service.address(role, transport));
        runUntil(nullptr, {client.get()}, [&] { return client->connected(); }, kSetUpPatience);
        return client;
    }

    const OperationResponse* Ask(RawClient& client, const OperationRequest& request)
    {
        client.send(request);
        const OperationResponse* answer = nullptr;
        runUntil(nullptr, {&client}, [&] { return (answer = client.takeResponse(request.getOperationCode())) != nullptr; },
                 kSetUpPatience);
        return answer;
    }

    // A client that created (or joined) the room on the game server.
    std::unique_ptr<RawClient> InRoom(const std::u16string& room,
                                      ClientLink::Transport transport = ClientLink::Transport::Tcp)
    {
        const JString secret = Secret();
        auto client = Connected(Role::Game, transport);
        Ask(*client, Request(230, {{221, ValueObject<JString>(secret)}}));
        Ask(*client, Request(226, {{255, ValueObject<JString>(JString(room.c_str()))}, {215, ValueObject<unsigned char>(1)}}));
        return client;
    }

    // The client's secret from the name server.
    JString Secret()
    {
        auto client = Connected(Role::Name);
        const OperationResponse* issued = Ask(*client, Request(230, {{224, ValueObject<JString>(u"bench")},
                                                                    {210, ValueObject<JString>(RoomService::kRegions[0])}}));
        return issued != nullptr ? ValueObject<JString>(issued->getParameterForCode(221)).getDataCopy() : JString();
    }

    // Sends the requests on a connection of its own to the server of the role, logged in with a
    // fresh secret, while an honest client asks the name server again and again.
    void Measure(benchmark::State& state, Role role, const std::vector<OperationRequest>& flood)
    {
        const RawMember flooder(*this, role, flood);
        auto honest = Connected(Role::Name);
        double longest = 0;
        bool answered = true;
        std::optional<Clock::time_point> watchEnd;
        while (answered && (!watchEnd || Clock::now() < *watchEnd)) {
            if (!watchEnd && flooder.sent) watchEnd = Clock::now() + kWatch;
            const auto asked = Clock::now();
            honest->send(Request(220));
            answered = runUntil(nullptr, {honest.get()}, [&] { return honest->takeResponse(220) != nullptr; }, kPatience);
            longest = std::max(longest, std::chrono::duration<double>(Clock::now() - asked).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        state.SetIterationTime(longest);
        state.counters["answer_ms"] = longest * 1000;
        state.counters["answered"] = answered ? 1 : 0;
    }

    // A client on a plain socket: it logs in with a fresh secret, sends its requests as ready-made
    // frames and then reads whatever comes, only to drop it, on a thread of its own. With a
    // repeated request it then sends that one again and again, a period apart (or as fast as the
    // service reads it), until it is destroyed.
    class RawMember {
    public:
        RawMember(Run& run, Role role, const std::vector<OperationRequest>& requests,
                  const std::optional<OperationRequest>& repeated = {}, std::chrono::microseconds period = {})
        {
            frames = bench::Frame({0xF3});  // the init request; the service answers any first message
            bench::AppendFrame(frames, Request(230, {{221, ValueObject<JString>(run.Secret())}}));
            for (const OperationRequest& request : requests) bench::AppendFrame(frames, request);
            if (repeated) bench::AppendFrame(repeat, *repeated);
            socket = Network::NativeSocket::Connect("127.0.0.1",
                                                    Port(run.service.address(role, ClientLink::Transport::Tcp)), 1000);
            reading = std::jthread([this] {
                uint8_t chunk[1 << 16];
                while (socket.Receive(chunk, sizeof chunk) > 0) {
                }
            });
            sending = std::jthread([this, period](std::stop_token stop) {
                socket.Send(frames);
                sent = true;
                for (auto next = Clock::now(); !repeat.empty() && !stop.stop_requested() && socket.Send(repeat);) {
                    ++repeats;
                    next += period;
                    std::this_thread::sleep_until(next);
                }
            });
        }
        ~RawMember()
        {
            sending.request_stop();
            socket.Shutdown();
        }

        std::atomic<bool> sent{false};
        // How many times the repeated request went.
        std::atomic<int> repeats{0};

    private:
        Bytes frames;
        Bytes repeat;
        Network::NativeSocket socket;
        // Last: joined before the socket closes.
        std::jthread reading;
        std::jthread sending;
    };

    static uint16_t Port(const std::string& address)
    {
        return static_cast<uint16_t>(std::stoi(address.substr(address.find(':') + 1)));
    }

    RoomService service;
};

void PropertyFlood(benchmark::State& state)
{
    for (auto _ : state) {
        Run run;
        Hashtable properties;
        properties.ensureCapacity(static_cast<unsigned>(state.range(0)));
        for (int64_t i = 0; i < state.range(0); ++i) {
            properties.putNew(ValueObject<JString>(JString(u"key") += static_cast<int>(i)), ValueObject<int>(static_cast<int>(i)));
        }
        run.Measure(state, Role::Game,
                    {Request(226, {{255, ValueObject<JString>(u"big")}, {215, ValueObject<unsigned char>(1)}}),
                     Request(252, {{251, ValueObject<Hashtable>(properties)}})});
    }
}

void LobbyFlood(benchmark::State& state)
{
    for (auto _ : state) {
        Run run;
        Clients rooms;
        for (int i = 0; i < kLobbyRooms; ++i) rooms.push_back(run.InRoom(u"room " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                                                     std::u16string(1, static_cast<char16_t>(u'a' + i / 26))));
        run.Measure(state, Role::Master, std::vector<OperationRequest>(static_cast<size_t>(state.range(0)), Request(229)));
    }
}

void EventFlood(benchmark::State& state)
{
    for (auto _ : state) {
        Run run;
        // The other seven read what they are sent.
        const std::vector<OperationRequest> join{Request(226, {{255, ValueObject<JString>(u"eight")}, {215, ValueObject<unsigned char>(1)}})};
        std::vector<std::unique_ptr<Run::RawMember>> players;
        for (int i = 1; i < kRoomOfEight; ++i) players.push_back(std::make_unique<Run::RawMember>(run, Role::Game, join));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        std::vector<OperationRequest> flood{join.front()};
        flood.resize(static_cast<size_t>(state.range(0)) + 1, Request(253, {{244, ValueObject<unsigned char>(1)},
                                                                            {246, ValueObject<unsigned char>(1)},
                                                                            {245, byteArray(kEventBytes, 0x5a)}}));
        run.Measure(state, Role::Game, flood);
    }
}

using AddressOf = std::function<std::string(Role role, ClientLink::Transport transport)>;

// A holding crowd on the service at those addresses, from those sources. With a secret its
// connections log in, and idle: on the name server asking a secret of their own, on the master
// server also joining its lobby.
std::unique_ptr<bench::HoldingCrowd> HoldPlaces(const AddressOf& address, const std::optional<JString>& secret,
                                                std::vector<uint32_t> sources, size_t streams, size_t links)
{
    std::array<std::pair<uint16_t, Bytes>, 3> greetings;
    const Role roles[] = {Role::Name, Role::Master, Role::Game};
    for (size_t i = 0; i < greetings.size(); ++i) {
        greetings[i].first = Run::Port(address(roles[i], ClientLink::Transport::Tcp));
        Bytes& said = greetings[i].second;
        said = bench::Frame({0xF3});
        if (!secret) continue;
        if (roles[i] == Role::Name) {
            bench::AppendFrame(said, Request(230, {{224, ValueObject<JString>(u"bench")},
                                                   {210, ValueObject<JString>(RoomService::kRegions[0])}}));
        } else {
            bench::AppendFrame(said, Request(230, {{221, ValueObject<JString>(*secret)}}));
        }
        if (roles[i] == Role::Master) bench::AppendFrame(said, Request(229));
    }
    const Bytes linkLogIn = secret ? bench::Message(Request(230, {{221, ValueObject<JString>(*secret)}})) : Bytes();
    return std::make_unique<bench::HoldingCrowd>(greetings, Run::Port(address(Role::Game, ClientLink::Transport::Udp)),
                                                 std::move(sources), streams, links, linkLogIn);
}

// A new client logging in every half second until stopped: its secret from the name server, then
// a room of its own on the game server over UDP.
class Logins {
public:
    explicit Logins(Run& run)
    {
        probing_ = std::jthread([this, &run](std::stop_token stop) {
            for (int i = 0; !stop.stop_requested(); ++i) {
                const auto start = Clock::now();
                const bool in =
                    LogIn(run, u"login " + std::u16string(std::to_string(i).begin(), std::to_string(i).end()));
                longest =
                    std::max(longest.load(), std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                ++tried;
                failed += in ? 0 : 1;
                std::this_thread::sleep_until(start + std::chrono::milliseconds(500));
            }
        });
    }

    // Lets the login under way end and stops.
    void Stop()
    {
        probing_.request_stop();
        probing_.join();
    }

    std::atomic<int> tried{0};
    std::atomic<int> failed{0};
    std::atomic<double> longest{0};

private:
    static constexpr auto kLoginPatience = std::chrono::seconds(5);

    static bool LogIn(Run& run, const std::u16string& room)
    {
        auto name = makeClient(ClientLink::Transport::Tcp);
        auto game = makeClient(ClientLink::Transport::Udp);
        const auto ask = [](RawClient& client, const OperationRequest& request) {
            client.send(request);
            const OperationResponse* answer = nullptr;
            return runUntil(
                       nullptr, {&client},
                       [&] { return (answer = client.takeResponse(request.getOperationCode())) != nullptr; },
                       kLoginPatience) &&
                           answer->getReturnCode() == ReturnCode::Ok
                       ? answer
                       : nullptr;
        };
        if (!name->connect(run.service.address(Role::Name, ClientLink::Transport::Tcp)) ||
            !runUntil(
                nullptr, {name.get()}, [&] { return name->connected(); }, kLoginPatience)) {
            return false;
        }
        const OperationResponse* issued =
            ask(*name, Request(230, {{224, ValueObject<JString>(u"bench")},
                                     {210, ValueObject<JString>(RoomService::kRegions[0])}}));
        if (issued == nullptr || !game->connect(run.service.address(Role::Game, ClientLink::Transport::Udp)) ||
            !runUntil(
                nullptr, {game.get()}, [&] { return game->connected(); }, kLoginPatience)) {
            return false;
        }
        const JString secret = ValueObject<JString>(issued->getParameterForCode(221)).getDataCopy();
        const bool in = ask(*game, Request(230, {{221, ValueObject<JString>(secret)}})) != nullptr &&
                        ask(*game, Request(226, {{255, ValueObject<JString>(JString(room.c_str()))},
                                                 {215, ValueObject<unsigned char>(1)}})) != nullptr;
        game->disconnect();
        game->service();
        return in;
    }

    std::jthread probing_;
};

// A member of a room over reliable UDP that sends one request again and again, a period apart,
// on a thread of its own, servicing its connection every millisecond and dropping what comes.
class UdpMember {
public:
    UdpMember(Run& run, const std::u16string& room, OperationRequest repeated, std::chrono::microseconds period)
        : client_(run.InRoom(room, ClientLink::Transport::Udp))
    {
        sending_ = std::jthread([this, repeated = std::move(repeated), period](std::stop_token stop) {
            auto next = Clock::now();
            while (!stop.stop_requested()) {
                if (Clock::now() >= next) {
                    client_->send(repeated);
                    ++repeats;
                    next += period;
                }
                client_->service();
                accepted +=
                    static_cast<int>(std::count_if(client_->responses.begin(), client_->responses.end(),
                                                   [](const OperationResponse& r) { return r.getReturnCode() == 0; }));
                client_->responses.clear();
                client_->events.clear();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }

    std::atomic<int> repeats{0};
    // How many of them the service carried out.
    std::atomic<int> accepted{0};

private:
    std::unique_ptr<RawClient> client_;
    std::jthread sending_;  // last: stopped before the client goes
};

enum class Flood { None, LargeRequests, PropertyUpdates, IdleLinks };

void HonestPair(benchmark::State& state)
{
    constexpr auto kDrive = std::chrono::seconds(5);
    constexpr auto kWarmUp = std::chrono::seconds(1);
    constexpr int kTableEntries = 999;
    constexpr int kLargeEntries = 32000;
    constexpr auto kUpdatePeriod = std::chrono::microseconds(1000000 / 290);
    constexpr size_t kIdleLinks = 8000;
    const auto flood = static_cast<Flood>(state.range(0));
    RoomService::raiseDescriptorLimit();
    for (auto _ : state) {
        Run run;
        std::unique_ptr<bench::HoldingCrowd> crowd;
        if (flood == Flood::IdleLinks) {
            std::vector<uint32_t> sources;
            for (uint8_t source = 1; source <= 8; ++source) sources.push_back(loopback(6, 0, source));
            crowd = HoldPlaces(
                [&run](Role role, ClientLink::Transport transport) { return run.service.address(role, transport); },
                run.Secret(), sources, kIdleLinks / 2, kIdleLinks / 2);
            for (const auto end = Clock::now() + kSetUpPatience;
                 Clock::now() < end && crowd->streamsHeld() + crowd->linksHeld() < kIdleLinks;) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        Clients pair;
        for (int i = 0; i < 2; ++i) pair.push_back(run.InRoom(u"honest", ClientLink::Transport::Udp));
        std::unique_ptr<Run::RawMember> flooder;
        std::unique_ptr<UdpMember> updater;
        // Tables of distinct keys, made in time linear in their size.
        const auto table = [](int entries) {
            Hashtable keys;
            keys.ensureCapacity(static_cast<unsigned>(entries));
            for (int i = 0; i < entries; ++i)
                keys.putNew(ValueObject<JString>(JString(u"key") += i), ValueObject<int>(i));
            return keys;
        };
        if (flood == Flood::LargeRequests) {
            flooder = std::make_unique<Run::RawMember>(
                run, Role::Game,
                std::vector<OperationRequest>{
                    Request(226, {{255, ValueObject<JString>(u"large")}, {215, ValueObject<unsigned char>(1)}})},
                Request(252, {{251, ValueObject<Hashtable>(table(kLargeEntries))}}));
        } else if (flood == Flood::PropertyUpdates) {
            // The third to join the room: its number is 3.
            updater = std::make_unique<UdpMember>(
                run, u"honest",
                Request(252, {{251, ValueObject<Hashtable>(table(kTableEntries))}, {254, ValueObject<int>(3)}}),
                kUpdatePeriod);
        }
        const std::vector<RawClient*> players{pair[0].get(), pair[1].get()};
        // The pair plays on while the flood starts; what it sees from then on is measured.
        bench::Drive(players, Clock::now() + kWarmUp);
        bench::Driven driven;
        {
            Logins logins(run);
            driven = bench::Drive(players, Clock::now() + kDrive);
            logins.Stop();
            state.counters["logins"] = logins.tried.load();
            state.counters["failed_logins"] = logins.failed.load();
            state.counters["login_max_ms"] = logins.longest.load();
        }
        state.SetIterationTime(std::chrono::duration<double>(kDrive).count());
        state.counters["p50_ms"] = bench::Percentile(driven.latenciesMs, 0.5);
        state.counters["p99_ms"] = bench::Percentile(driven.latenciesMs, 0.99);
        state.counters["p99_target_ms"] = 50;
        state.counters["delivered"] =
            driven.raised > 0 ? static_cast<double>(driven.latenciesMs.size()) / static_cast<double>(driven.raised) : 0;
        if (crowd) state.counters["idle_links"] = static_cast<double>(crowd->streamsHeld() + crowd->linksHeld());
        if (flooder) state.counters["flood_requests"] = flooder->repeats.load();
        if (updater) {
            state.counters["flood_requests"] = updater->repeats.load();
            state.counters["flood_accepted"] = updater->accepted.load();
        }
    }
}

// Many TCP connections from one address each ask the name server for a new secret about 280
// times a second (within one client's budget), while a new client logs in every half second with
// the secret it was just given. Counters: asked_per_s, logins, failed_logins beside
// failed_logins_target, login_max_ms, load_1m.
void SecretFlood(benchmark::State& state)
{
    constexpr size_t kAskers = 256;
    constexpr auto kPeriod = std::chrono::microseconds(1000000 / 280);
    constexpr auto kDrive = std::chrono::seconds(5);
    RoomService::raiseDescriptorLimit();
    for (auto _ : state) {
        state.counters["load_1m"] = bench::LoadAverage();
        Run run;
        Bytes ask;
        bench::AppendFrame(ask, Request(230, {{224, ValueObject<JString>(u"bench")},
                                              {210, ValueObject<JString>(RoomService::kRegions[0])}}));
        const std::vector<int> askers = bench::IdleStreams(
            INADDR_LOOPBACK, Run::Port(run.service.address(Role::Name, ClientLink::Transport::Tcp)), kAskers);
        std::atomic<int64_t> asked{0};
        const auto start = Clock::now();
        {
            std::jthread flooding([&](std::stop_token stop) {
                std::vector<uint8_t> drain(1 << 16);
                for (auto next = Clock::now(); !stop.stop_requested(); next += kPeriod) {
                    for (const int asker : askers) {
                        if (::send(asker, ask.data(), ask.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
                            static_cast<ssize_t>(ask.size()))
                            ++asked;
                        while (::recv(asker, drain.data(), drain.size(), MSG_DONTWAIT) > 0) {
                        }
                    }
                    std::this_thread::sleep_until(next);
                }
            });
            Logins logins(run);
            std::this_thread::sleep_for(kDrive);
            logins.Stop();
            state.counters["logins"] = logins.tried.load();
            state.counters["failed_logins"] = logins.failed.load();
            state.counters["failed_logins_target"] = 0;
            state.counters["login_max_ms"] = logins.longest.load();
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["asked_per_s"] = static_cast<double>(asked.load()) / seconds;
        state.SetIterationTime(seconds);
        for (const int asker : askers) ::close(asker);
    }
}

// A client serviced every `period` (a millisecond as a game's frames do, or 300 ms as a game loading
// or a frame's hitch) gets its secret and then logs in to the game server over UDP and opens a
// room; false when a step is not answered within its patience or is refused.
bool PacedLogIn(Run& run, const std::u16string& room, std::chrono::milliseconds period)
{
    constexpr auto kPatience = std::chrono::seconds(15);
    const JString secret = run.Secret();
    auto client = makeClient(ClientLink::Transport::Udp);
    const auto paced = [&client, period, kPatience](const auto& done) {
        for (const auto deadline = Clock::now() + kPatience; Clock::now() < deadline;) {
            client->service();
            if (done()) return true;
            std::this_thread::sleep_for(period);
        }
        return false;
    };
    const auto ask = [&](const OperationRequest& request) {
        const OperationResponse* answer = nullptr;
        return client->send(request) &&
               paced([&] { return (answer = client->takeResponse(request.getOperationCode())) != nullptr; }) &&
               answer->getReturnCode() == ReturnCode::Ok;
    };
    const bool in =
        client->connect(run.service.address(Role::Game, ClientLink::Transport::Udp)) &&
        paced([&] { return client->connected(); }) && ask(Request(230, {{221, ValueObject<JString>(secret)}})) &&
        ask(Request(226, {{255, ValueObject<JString>(JString(room.c_str()))}, {215, ValueObject<unsigned char>(1)}}));
    client->disconnect();
    client->service();
    return in;
}

// 6,000 half-open links to the game server kept churning by sending their acknowledgements of the
// handshake's answer again as fast as one thread can, from 127.0.0.1 itself, where every local
// player comes from (HalfOpenChurn/sources:1), or from 6,000 other addresses (sources:6000), while
// a half-open link from 127.0.0.1 is left unanswered before each login, so that the service keeps
// 127.0.0.1 among the addresses whose links it gave up. Once the churn has gone on for five
// seconds, clients from 127.0.0.1 log in ten times serviced every millisecond and ten times
// serviced every 300 ms. Counters: resent_per_s, fast_logins, fast_failed, fast_max_ms,
// slow_logins, slow_failed, slow_max_ms, beside failed_target, load_1m.
void HalfOpenChurn(benchmark::State& state)
{
    constexpr size_t kLinks = 6000;
    constexpr int kLogins = 10;
    constexpr auto kFast = std::chrono::milliseconds(1);
    constexpr auto kSlow = std::chrono::milliseconds(300);
    constexpr auto kWarmUp = std::chrono::seconds(5);
    const auto sources = static_cast<size_t>(state.range(0));
    RoomService::raiseDescriptorLimit();
    for (auto _ : state) {
        state.counters["load_1m"] = bench::LoadAverage();
        Run run;
        const uint16_t port = Run::Port(run.service.address(Role::Game, ClientLink::Transport::Udp));
        const auto sourceOf = [sources](size_t i) {
            const size_t source = i % sources;
            return sources == 1
                       ? INADDR_LOOPBACK
                       : loopback(10, static_cast<uint8_t>(source / 250), static_cast<uint8_t>(1 + source % 250));
        };
        std::vector<std::unique_ptr<LoopbackLink>> links;
        std::vector<LoopbackLink*> all;
        for (size_t i = 0; i < kLinks; ++i) {
            links.push_back(std::make_unique<LoopbackLink>(sourceOf(i), INADDR_LOOPBACK, port));
            all.push_back(links.back().get());
        }
        advanceAll(all, LoopbackLink::Stage::Acknowledged,
                   [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
        std::atomic<int64_t> resent{0};
        std::vector<std::unique_ptr<LoopbackLink>> unanswered;
        const auto start = Clock::now();
        {
            std::jthread churning([&](std::stop_token stop) {
                while (!stop.stop_requested()) {
                    for (const auto& link : links) {
                        link->acknowledgeAgain();
                        link->receive();  // answers that renew a stale acknowledgement
                    }
                    resent += static_cast<int64_t>(links.size());
                }
            });
            std::this_thread::sleep_for(kWarmUp);
            for (const auto& [name, period] : {std::pair("fast", kFast), std::pair("slow", kSlow)}) {
                int failed = 0;
                double longest = 0;
                for (int i = 0; i < kLogins; ++i) {
                    unanswered.push_back(std::make_unique<LoopbackLink>(INADDR_LOOPBACK, INADDR_LOOPBACK, port));
                    advanceAll({unanswered.back().get()}, LoopbackLink::Stage::Acknowledged,
                               [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });
                    const auto begun = Clock::now();
                    const std::string room = std::string(name) + " " + std::to_string(i);
                    failed += PacedLogIn(run, std::u16string(room.begin(), room.end()), period) ? 0 : 1;
                    longest =
                        std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - begun).count());
                }
                state.counters[std::string(name) + "_logins"] = kLogins;
                state.counters[std::string(name) + "_failed"] = failed;
                state.counters[std::string(name) + "_max_ms"] = longest;
            }
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["resent_per_s"] = static_cast<double>(resent.load()) / seconds;
        state.counters["failed_target"] = 0;
    }
}

// A player from 127.0.0.1 comes as the game's would, over reliable UDP: it gets its secret from
// the name server (keys exchanged first, the login encrypted), logs in to the master server, where
// it browses the lobby for `browsing` when that is not zero, then creates the room (`code` 227) or
// joins it (226), and then logs in to the game server, where it enters the room. False when a step
// is refused or does not come before `deadline`; `others` are serviced meanwhile, as the game
// services every client it keeps.
bool EnterRoom(const bench::ServiceProcess& service, RawClient& client, const std::u16string& room, uint8_t code,
               Clock::time_point deadline, Clock::duration browsing = {}, const std::vector<RawClient*>& others = {})
{
    using Transport = ClientLink::Transport;
    const auto until = [&](const auto& done) {
        while (Clock::now() < deadline) {
            client.service();
            for (RawClient* other : others) other->service();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };
    const auto ask = [&](const OperationRequest& request, bool encrypted) {
        const OperationResponse* answer = nullptr;
        return client.send(request, encrypted) &&
                       until([&] { return (answer = client.takeResponse(request.getOperationCode())) != nullptr; }) &&
                       answer->getReturnCode() == ReturnCode::Ok
                   ? answer
                   : nullptr;
    };
    const auto connect = [&](Role role) {
        return client.connect(service.address(role, Transport::Udp)) && until([&] { return client.connected(); });
    };
    if (!connect(Role::Name) || !client.exchangeKeys() || !until([&] { return client.keysAgreed(); })) {
        return false;
    }
    const OperationResponse* issued = ask(
        Request(230, {{224, ValueObject<JString>(u"bench")}, {210, ValueObject<JString>(RoomService::kRegions[5])}}),
        true);
    if (issued == nullptr) return false;
    const OperationRequest logIn(Request(230, {{221, issued->getParameterForCode(221)}}));
    const OperationRequest roomRequest(Request(code, {{255, ValueObject<JString>(JString(room.c_str()))}}));
    Cloud::Common::Hashtable pair;
    pair.put(static_cast<unsigned char>(255), static_cast<unsigned char>(2));
    const OperationRequest gameRequest(Request(code, {{255, ValueObject<JString>(JString(room.c_str()))},
                                                      {248, ValueObject<Cloud::Common::Hashtable>(pair)}}));
    client.disconnect();
    if (!connect(Role::Master) || ask(logIn, false) == nullptr) return false;
    if (browsing > Clock::duration::zero()) {
        const auto left = Clock::now() + browsing;
        // The lobby's updates are let go of as the game's lounge would.
        const auto browsed = [&] {
            client.forgetTaken();
            client.events.clear();
            return Clock::now() >= left;
        };
        if (ask(Request(229), false) == nullptr || !until(browsed)) return false;
    }
    if (ask(roomRequest, false) == nullptr) return false;
    client.disconnect();
    return connect(Role::Game) && ask(logIn, false) != nullptr && ask(gameRequest, false) != nullptr;
}

// Two players from 127.0.0.1 meet as the game's would (EnterRoom: the host creates the room, the
// guest joins it); each then raises a game event that the other takes. False when a step is
// refused or does not come before `deadline`.
bool PlayTogether(const bench::ServiceProcess& service, const std::u16string& room, Clock::time_point deadline)
{
    auto host = makeClient(ClientLink::Transport::Udp);
    auto guest = makeClient(ClientLink::Transport::Udp);
    const std::vector<RawClient*> both{host.get(), guest.get()};
    const auto until = [&](const auto& done) {
        while (Clock::now() < deadline) {
            for (RawClient* client : both) client->service();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    };
    if (!EnterRoom(service, *host, room, 227, deadline) ||
        !EnterRoom(service, *guest, room, 226, deadline, {}, {host.get()})) {
        return false;
    }
    const auto raise = [](RawClient& client) {
        return client.send(Request(253, {{244, ValueObject<unsigned char>(bench::kGameEvent)}}));
    };
    bool hostHeard = false;
    bool guestHeard = false;
    const bool played = raise(*host) && raise(*guest) && until([&] {
                            hostHeard = hostHeard || host->takeEvent(bench::kGameEvent) != nullptr;
                            guestHeard = guestHeard || guest->takeEvent(bench::kGameEvent) != nullptr;
                            return hostHeard && guestHeard;
                        });
    for (RawClient* client : both) {
        client->disconnect();
        client->service();
    }
    return played;
}

void PlaceHolders(benchmark::State& state)
{
    constexpr size_t kStreams = 10240;
    constexpr size_t kLinks = 2048;
    constexpr int kPairs = 10;
    constexpr auto kFill = std::chrono::seconds(10);
    constexpr auto kPatience = std::chrono::seconds(5);
    const bool elsewhere = state.range(0) != 0;
    const bool logsIn = state.range(1) != 0;
    RoomService::raiseDescriptorLimit();
    for (auto _ : state) {
        state.counters["load_1m"] = bench::LoadAverage();
        bench::ServiceProcess service;
        const bench::OffServiceCore offServiceCore;
        std::optional<JString> secret;
        if (logsIn) {
            auto client = makeClient(ClientLink::Transport::Tcp);
            client->connect(service.address(Role::Name, ClientLink::Transport::Tcp));
            runUntil(
                nullptr, {client.get()}, [&] { return client->connected(); }, kSetUpPatience);
            client->send(Request(
                230, {{224, ValueObject<JString>(u"bench")}, {210, ValueObject<JString>(RoomService::kRegions[0])}}));
            const OperationResponse* issued = nullptr;
            runUntil(
                nullptr, {client.get()}, [&] { return (issued = client->takeResponse(230)) != nullptr; },
                kSetUpPatience);
            if (issued != nullptr) secret = ValueObject<JString>(issued->getParameterForCode(221)).getDataCopy();
        }
        std::vector<uint32_t> sources{INADDR_LOOPBACK};
        if (elsewhere)
            sources = {loopback(0, 0, 2), loopback(0, 0, 3), loopback(0, 0, 4), loopback(0, 0, 5), loopback(0, 0, 6)};
        const auto held = HoldPlaces(
            [&service](Role role, ClientLink::Transport transport) { return service.address(role, transport); }, secret,
            sources, kStreams, kLinks);
        const bench::HoldingCrowd& crowd = *held;
        std::this_thread::sleep_for(kFill);
        state.counters["streams_held"] = static_cast<double>(crowd.streamsHeld());
        state.counters["links_held"] = static_cast<double>(crowd.linksHeld());
        const int64_t reopenedBefore = crowd.reopened();
        const double cpuBefore = bench::ProcessCpuSeconds(service.id());
        const auto start = Clock::now();
        std::vector<double> times;
        for (int i = 0; i < kPairs; ++i) {
            const auto begun = Clock::now();
            const std::string room = "pair " + std::to_string(i);
            if (PlayTogether(service, std::u16string(room.begin(), room.end()), begun + kPatience)) {
                times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begun).count());
            }
            std::this_thread::sleep_until(begun + std::chrono::milliseconds(500));
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["reopened_per_s"] = static_cast<double>(crowd.reopened() - reopenedBefore) / seconds;
        state.counters["service_cpu_pct"] = (bench::ProcessCpuSeconds(service.id()) - cpuBefore) / seconds * 100;
        state.counters["service_mb"] = bench::ProcessMegabytes(service.id());
        state.counters["pairs"] = kPairs;
        state.counters["pairs_in"] = static_cast<double>(times.size());
        state.counters["pairs_in_target"] = kPairs;
        state.counters["pair_p50_ms"] = bench::Percentile(times, 0.5);
        state.counters["pair_max_ms"] = times.empty() ? 0 : *std::max_element(times.begin(), times.end());
    }
}

// Secrets from the name server, for a crowd whose connections each log in with one of their own;
// each client asks for no more than its burst of requests.
std::vector<JString> FetchSecrets(const bench::ServiceProcess& service, size_t count)
{
    constexpr size_t kPerClient = 250;
    std::vector<JString> secrets;
    while (secrets.size() < count) {
        auto client = makeClient(ClientLink::Transport::Tcp);
        client->connect(service.address(Role::Name, ClientLink::Transport::Tcp));
        if (!runUntil(
                nullptr, {client.get()}, [&] { return client->connected(); }, kSetUpPatience))
            break;
        const size_t asked = std::min(kPerClient, count - secrets.size());
        for (size_t i = 0; i < asked; ++i) {
            client->send(Request(
                230, {{224, ValueObject<JString>(u"bench")}, {210, ValueObject<JString>(RoomService::kRegions[0])}}));
        }
        size_t answered = 0;
        runUntil(
            nullptr, {client.get()},
            [&] {
                while (const OperationResponse* issued = client->takeResponse(230)) {
                    ++answered;
                    if (issued->getReturnCode() == ReturnCode::Ok)
                        secrets.push_back(ValueObject<JString>(issued->getParameterForCode(221)).getDataCopy());
                }
                return answered == asked;
            },
            kSetUpPatience);
        if (answered < asked) break;
    }
    return secrets;
}

// One local process's crowd of TCP connections from 127.0.0.1, each opened again as soon as the
// service ends it: 0, 8,300 connections to the game server, each logging in with a secret of its own
// and creating a room of its own, opened no faster than the service logs them in (opened as fast as
// a thread can, they would end one another before any logged in, and the crowd would hold nothing);
// 1, 12,000 connections to the master server, each logging in; 2, 12,000 connections spread over the
// three servers that never log in; 4, 8,300 connections to the master server, each logging in and
// joining the lobby, where it sits, reading what it is sent, opened at the pace of the rooms of one
// and not opened again once the service ends it.
constexpr double kRoomsOfOneOpenedPerSecond = 1000;
constexpr int kLobbySitters = 4;
std::unique_ptr<bench::HoldingCrowd> PlaceCrowd(const bench::ServiceProcess& service, int kind,
                                                const std::vector<JString>& secrets)
{
    const Role role = kind == 0 ? Role::Game : Role::Master;
    std::array<std::pair<uint16_t, Bytes>, 3> servers;
    const Role roles[] = {Role::Name, Role::Master, Role::Game};
    for (size_t i = 0; i < servers.size(); ++i) {
        servers[i].first = Run::Port(service.address(kind == 2 ? roles[i] : role, ClientLink::Transport::Tcp));
        servers[i].second = bench::Frame({0xF3});
        if (kind == 1 || kind == kLobbySitters)
            bench::AppendFrame(servers[i].second, Request(230, {{221, ValueObject<JString>(secrets[0])}}));
        if (kind == kLobbySitters) bench::AppendFrame(servers[i].second, Request(229));
    }
    bench::HoldingCrowd::Greeter roomOfItsOwn;
    if (kind == 0) {
        // Each connection keeps its own player's secret when it is opened again: the service turns
        // away a secret that a player in a room holds, so a crowd that handed its secrets round
        // would, once it had opened as many connections as it has secrets, hold no room at all.
        roomOfItsOwn = [secrets](size_t stream, uint64_t opened) {
            Bytes said = bench::Frame({0xF3});
            bench::AppendFrame(said, Request(230, {{221, ValueObject<JString>(secrets[stream % secrets.size()])}}));
            const std::string room = "crowd " + std::to_string(opened);
            bench::AppendFrame(said, Request(227, {{255, ValueObject<JString>(JString(room.c_str()))}}));
            return said;
        };
    }
    const bool paced = kind == 0 || kind == kLobbySitters;
    return std::make_unique<bench::HoldingCrowd>(
        servers, Run::Port(service.address(Role::Game, ClientLink::Transport::Udp)), bench::CrowdSources(),
        paced ? 8300 : 12000, 0, Bytes(), roomOfItsOwn, paced ? kRoomsOfOneOpenedPerSecond : 0, kind != kLobbySitters);
}

// One local process's crowd of logged-in TCP connections to the game server that costs the
// service memory rather than places, each opened again as soon as the service ends it: members of
// rooms of four that raise events of 0.9 MB for the room as fast as the service takes them and
// never read, and connections that each send a 1 MiB frame four kilobytes every 100 ms, keeping
// the service waiting for the rest.
class HeavyCrowd {
public:
    HeavyCrowd(const bench::ServiceProcess& service, std::vector<JString> secrets, size_t unreading, size_t slow)
        : port_(Run::Port(service.address(Role::Game, ClientLink::Transport::Tcp))),
          secrets_(std::move(secrets)),
          streams_(unreading + slow),
          unreading_(unreading)
    {
        bench::AppendFrame(event_,
                           Request(253, {{244, ValueObject<unsigned char>(1)}, {245, byteArray(kEventBytes, 0x5a)}}));
        bench::AppendFrame(
            slowFrame_, Request(253, {{244, ValueObject<unsigned char>(1)}, {245, byteArray((1u << 20) - 64, 0x5a)}}));
        holding_ = std::jthread([this](std::stop_token stop) { Hold(stop); });
    }
    HeavyCrowd(const HeavyCrowd&) = delete;
    HeavyCrowd& operator=(const HeavyCrowd&) = delete;

    int64_t reopened() const { return reopened_.load(); }

private:
    static constexpr size_t kTrickle = 4096;
    const std::vector<uint32_t> sources_ = bench::CrowdSources();
    static constexpr auto kTricklePeriod = std::chrono::milliseconds(100);

    struct Stream {
        int socket = -1;
        Bytes out;
        size_t sent = 0;
        // How much of the slow frame has been let out.
        size_t trickled = 0;
        Clock::time_point nextTrickle;
    };

    bool Unreading(size_t i) const { return i < unreading_; }

    void Open(size_t i)
    {
        Stream& stream = streams_[i];
        if (stream.socket >= 0) {
            ::close(stream.socket);
            ++reopened_;
        }
        stream = Stream{};
        stream.socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // From the crowd's addresses, not the players': a share held by one address is the crowd's.
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(sources_[i % sources_.size()]);
        ::bind(stream.socket, reinterpret_cast<const sockaddr*>(&local), sizeof local);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_addr.s_addr = htonl(bench::ServiceAddress());
        server.sin_port = htons(port_);
        ::connect(stream.socket, reinterpret_cast<const sockaddr*>(&server), sizeof server);
        ::fcntl(stream.socket, F_SETFL, ::fcntl(stream.socket, F_GETFL) | O_NONBLOCK);
        stream.out = bench::Frame({0xF3});
        bench::AppendFrame(stream.out,
                           Request(230, {{221, ValueObject<JString>(secrets_[opened_++ % secrets_.size()])}}));
        if (Unreading(i)) {
            const std::string room = "unread " + std::to_string(i / 4);
            bench::AppendFrame(stream.out, Request(226, {{255, ValueObject<JString>(JString(room.c_str()))},
                                                         {215, ValueObject<unsigned char>(1)}}));
        }
    }

    // Sends what it may; false once the service has ended the connection.
    bool Keep(size_t i, Clock::time_point now)
    {
        Stream& stream = streams_[i];
        if (Unreading(i) && stream.sent == stream.out.size()) {
            stream.out = event_;
            stream.sent = 0;
        } else if (!Unreading(i) && stream.sent == stream.out.size() && now >= stream.nextTrickle &&
                   stream.trickled < slowFrame_.size()) {
            const size_t piece = std::min(kTrickle, slowFrame_.size() - stream.trickled);
            stream.out.assign(slowFrame_.begin() + static_cast<std::ptrdiff_t>(stream.trickled),
                              slowFrame_.begin() + static_cast<std::ptrdiff_t>(stream.trickled + piece));
            stream.sent = 0;
            stream.trickled += piece;
            stream.nextTrickle = now + kTricklePeriod;
        }
        while (stream.sent < stream.out.size()) {
            const ssize_t sent = ::send(stream.socket, stream.out.data() + stream.sent, stream.out.size() - stream.sent,
                                        MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent <= 0) return sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
            stream.sent += static_cast<size_t>(sent);
        }
        if (!Unreading(i)) {
            uint8_t drain[4096];
            while (::recv(stream.socket, drain, sizeof drain, MSG_DONTWAIT) > 0) {
            }
        }
        pollfd ended{stream.socket, POLLRDHUP, 0};
        return ::poll(&ended, 1, 0) == 0 || (ended.revents & (POLLRDHUP | POLLHUP | POLLERR)) == 0;
    }

    void Hold(const std::stop_token& stop)
    {
        for (size_t i = 0; i < streams_.size(); ++i) Open(i);
        while (!stop.stop_requested()) {
            const auto now = Clock::now();
            for (size_t i = 0; i < streams_.size(); ++i) {
                if (!Keep(i, now)) Open(i);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        for (const Stream& stream : streams_) ::close(stream.socket);
    }

    uint16_t port_;
    std::vector<JString> secrets_;
    std::vector<Stream> streams_;
    size_t unreading_;
    Bytes event_;
    Bytes slowFrame_;
    uint64_t opened_ = 0;
    std::atomic<int64_t> reopened_{0};
    std::jthread holding_;  // last: stopped before what it uses goes
};

// How long a 1 MB table of a TCP player's own properties takes to reach the other player of its
// room, both logged in on the game server with their own secrets; none when it does not arrive
// within the patience.
std::optional<double> TableTime(const bench::ServiceProcess& service, const JString (&secrets)[2],
                                const std::u16string& room, Clock::duration patience)
{
    constexpr int kEntries = 1000;
    constexpr size_t kValueBytes = 1000;
    const auto deadline = Clock::now() + patience;
    const auto left = [deadline] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    };
    Clients pair;
    for (const JString& secret : secrets) {
        auto client = makeClient(ClientLink::Transport::Tcp);
        const auto ask = [&](const OperationRequest& request) {
            client->send(request);
            const OperationResponse* answer = nullptr;
            return runUntil(
                       nullptr, {client.get()},
                       [&] { return (answer = client->takeResponse(request.getOperationCode())) != nullptr; },
                       left()) &&
                   answer->getReturnCode() == ReturnCode::Ok;
        };
        if (!client->connect(service.address(Role::Game, ClientLink::Transport::Tcp)) ||
            !runUntil(
                nullptr, {client.get()}, [&] { return client->connected(); }, left()) ||
            !ask(Request(230, {{221, ValueObject<JString>(secret)}})) ||
            !ask(Request(226,
                         {{255, ValueObject<JString>(JString(room.c_str()))}, {215, ValueObject<unsigned char>(1)}}))) {
            return std::nullopt;
        }
        pair.push_back(std::move(client));
    }
    Hashtable table;
    for (int i = 0; i < kEntries; ++i)
        table.put(ValueObject<JString>(JString(u"key") += i), byteArray(kValueBytes, 0x5a));
    pair[1]->events.clear();
    const auto sent = Clock::now();
    pair[0]->send(Request(252, {{251, ValueObject<Hashtable>(table)}, {254, ValueObject<int>(1)}}));
    if (!runUntil(
            nullptr, {pair[0].get(), pair[1].get()}, [&] { return pair[1]->takeEvent(253) != nullptr; }, left()))
        return std::nullopt;
    return std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
}

// Two players from 127.0.0.1 who met before the crowd came, each raising a game event for the
// other twenty times a second until stopped; then they wait two seconds for the last to arrive.
class PlayingPair {
public:
    explicit PlayingPair(const bench::ServiceProcess& service)
    {
        const auto deadline = Clock::now() + kSetUpPatience;
        in_ = EnterRoom(service, *host_, u"playing", 227, deadline) &&
              EnterRoom(service, *guest_, u"playing", 226, deadline, {}, {host_.get()});
        playing_ = std::jthread([this](std::stop_token stop) { Play(stop); });
    }

    // Stops playing; how many events were raised and how many the other did not take, and whether
    // either lost its connection.
    void Stop()
    {
        playing_.request_stop();
        playing_.join();
    }
    bool in() const { return in_; }
    int64_t raised() const { return raised_; }
    int64_t lost() const { return raised_ - taken_; }
    bool disconnected() const { return disconnected_; }

private:
    void Take()
    {
        for (RawClient* client : {host_.get(), guest_.get()}) {
            client->service();
            while (client->takeEvent(bench::kGameEvent) != nullptr) ++taken_;
            client->forgetTaken();
        }
    }

    void Play(const std::stop_token& stop)
    {
        auto next = Clock::now();
        while (in_ && !stop.stop_requested()) {
            Take();
            if (Clock::now() >= next) {
                for (RawClient* client : {host_.get(), guest_.get()}) {
                    client->send(Request(253, {{244, ValueObject<unsigned char>(bench::kGameEvent)}}));
                    ++raised_;
                }
                next += std::chrono::milliseconds(50);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (const auto end = Clock::now() + std::chrono::seconds(2); Clock::now() < end && taken_ < raised_;) {
            Take();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        disconnected_ = !host_->connected() || !guest_->connected();
    }

    std::unique_ptr<RawClient> host_ = makeClient(ClientLink::Transport::Udp);
    std::unique_ptr<RawClient> guest_ = makeClient(ClientLink::Transport::Udp);
    bool in_ = false;
    int64_t raised_ = 0;
    int64_t taken_ = 0;
    bool disconnected_ = false;
    std::jthread playing_;
};

// A host from 127.0.0.1 that makes its room and waits alone in it for `alone`, well within a
// host's patience, before its guest comes: whether the guest got in, the host still there.
bool HostKeepsItsRoom(const bench::ServiceProcess& service, const std::u16string& room, Clock::duration alone)
{
    auto host = makeClient(ClientLink::Transport::Udp);
    const auto deadline = Clock::now() + alone + std::chrono::seconds(10);
    if (!EnterRoom(service, *host, room, 227, deadline)) return false;
    for (const auto waited = Clock::now() + alone; Clock::now() < waited;) {
        host->service();
        host->events.clear();
        host->forgetTaken();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    bool kept = host->connected();
    if (kept) {
        auto guest = makeClient(ClientLink::Transport::Udp);
        kept = EnterRoom(service, *guest, room, 226, deadline, {}, {host.get()}) && host->connected();
        guest->disconnect();
        guest->service();
    }
    host->disconnect();
    host->service();
    return kept;
}

// Waits until the time, raising the peak to the service's memory five times a second.
void WatchPeak(const bench::ServiceProcess& service, Clock::time_point until, double& peakMb)
{
    while (Clock::now() < until) {
        peakMb = std::max(peakMb, bench::ProcessMegabytes(service.id()));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

void PlaceCrowds(benchmark::State& state)
{
    constexpr int kBrowsers = 10;
    constexpr int kPairs = 10;
    constexpr auto kFill = std::chrono::seconds(10);
    constexpr auto kBrowsing = std::chrono::seconds(30);
    constexpr auto kPatience = std::chrono::seconds(5);
    constexpr int kHeavy = 3;
    constexpr size_t kUnreading = 160;
    constexpr size_t kSlowFrames = 100;
    constexpr int kTables = 3;
    constexpr auto kTableEvery = std::chrono::seconds(8);
    constexpr auto kTablePatience = std::chrono::seconds(20);
    constexpr int kHosts = 3;
    constexpr auto kHostAlone = std::chrono::seconds(10);
    constexpr auto kSittersOpening = std::chrono::seconds(15);
    const int kind = static_cast<int>(state.range(0));
    RoomService::raiseDescriptorLimit();
    for (auto _ : state) {
        state.counters["load_1m"] = bench::LoadAverage();
        bench::ServiceProcess service;
        const bench::OffServiceCore offServiceCore;
        // Whatever the crowd needs, and the tables' players' own.
        const size_t wanted = kind == 0 ? 10000 : kind == kHeavy ? 3000 : 2 * (kTables + 1);
        const std::vector<JString> secrets = FetchSecrets(service, wanted);
        if (secrets.size() < 2 * (kTables + 1)) {
            state.SkipWithError("the name server gave too few secrets");
            break;
        }
        PlayingPair playing(service);
        // The tables' players log in with secrets the crowd does not use.
        const JString tableSecrets[kTables + 1][2] = {
            {secrets[0], secrets[1]}, {secrets[2], secrets[3]}, {secrets[4], secrets[5]}, {secrets[6], secrets[7]}};
        std::optional<double> quietTable;
        std::unique_ptr<bench::HoldingCrowd> crowd;
        std::unique_ptr<HeavyCrowd> heavy;
        if (kind == kHeavy) {
            quietTable = TableTime(service, tableSecrets[kTables], u"quiet table", kTablePatience);
            heavy = std::make_unique<HeavyCrowd>(service, std::vector<JString>(secrets.begin() + 8, secrets.end()),
                                                 kUnreading, kSlowFrames);
        } else {
            crowd = PlaceCrowd(service, kind, secrets);
        }
        const auto reopened = [&] { return crowd ? crowd->reopened() : heavy->reopened(); };
        double peakMb = 0;
        const auto crowdCame = Clock::now();
        WatchPeak(service, crowdCame + kFill, peakMb);
        if (crowd) state.counters["streams_held"] = static_cast<double>(crowd->streamsHeld());
        // The lobby's sitters give their places up only once they have asked for nothing for longer
        // than a lobby player's patience; the last of them came at the crowd's pace.
        if (kind == kLobbySitters) {
            WatchPeak(service, crowdCame + std::chrono::milliseconds(LinkPlaces::kLobbyPatience) + kSittersOpening,
                      peakMb);
            state.counters["sitters_held"] = static_cast<double>(crowd->streamsHeld());
        }
        const int64_t reopenedBefore = reopened();
        const double cpuBefore = bench::ProcessCpuSeconds(service.id());
        const auto start = Clock::now();
        std::atomic<int> browsersIn{0};
        std::vector<std::jthread> browsers;
        for (int i = 0; i < kBrowsers; ++i) {
            browsers.emplace_back([&service, &browsersIn, i, kBrowsing] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300) * i);
                auto client = makeClient(ClientLink::Transport::Udp);
                const std::string room = "browser " + std::to_string(i);
                browsersIn += EnterRoom(service, *client, std::u16string(room.begin(), room.end()), 227,
                                        Clock::now() + kBrowsing + std::chrono::seconds(20), kBrowsing)
                                  ? 1
                                  : 0;
                client->disconnect();
                client->service();
            });
        }
        // Under the heavy crowd, an honest player's table now and then while the lobby is browsed.
        std::vector<double> tables;
        std::jthread tabling;
        if (heavy) {
            tabling = std::jthread([&service, &tables, &tableSecrets, start, kTableEvery, kTablePatience] {
                for (int i = 0; i < kTables; ++i) {
                    std::this_thread::sleep_until(start + kTableEvery * (i + 1));
                    const std::string room = "table " + std::to_string(i);
                    const std::optional<double> taken =
                        TableTime(service, tableSecrets[i], std::u16string(room.begin(), room.end()), kTablePatience);
                    if (taken) tables.push_back(*taken);
                }
            });
        }
        // Beside the lobby's sitters, hosts that wait alone for a while before their guests come.
        std::atomic<int> hostsKept{0};
        std::vector<std::jthread> hosts;
        for (int i = 0; kind == kLobbySitters && i < kHosts; ++i) {
            hosts.emplace_back([&service, &hostsKept, i, kHostAlone] {
                std::this_thread::sleep_for(std::chrono::seconds(2) * i);
                const std::string room = "host " + std::to_string(i);
                hostsKept += HostKeepsItsRoom(service, std::u16string(room.begin(), room.end()), kHostAlone) ? 1 : 0;
            });
        }
        std::vector<double> times;
        for (int i = 0; i < kPairs; ++i) {
            const auto begun = Clock::now();
            const std::string room = "pair " + std::to_string(i);
            if (PlayTogether(service, std::u16string(room.begin(), room.end()), begun + kPatience)) {
                times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begun).count());
            }
            peakMb = std::max(peakMb, bench::ProcessMegabytes(service.id()));
            std::this_thread::sleep_until(begun + std::chrono::milliseconds(500));
        }
        WatchPeak(service, start + kBrowsing + std::chrono::seconds(5), peakMb);
        browsers.clear();
        hosts.clear();
        if (kind == kLobbySitters) {
            state.counters["hosts"] = kHosts;
            state.counters["hosts_kept"] = hostsKept.load();
        }
        if (tabling.joinable()) tabling.join();
        playing.Stop();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["service_cpu_pct"] = (bench::ProcessCpuSeconds(service.id()) - cpuBefore) / seconds * 100;
        state.counters["reopened_per_s"] = static_cast<double>(reopened() - reopenedBefore) / seconds;
        if (heavy) {
            state.counters["table_quiet_ms"] = quietTable.value_or(0);
            state.counters["tables"] = kTables;
            state.counters["tables_in"] = static_cast<double>(tables.size());
            state.counters["table_p50_ms"] = bench::Percentile(tables, 0.5);
            state.counters["table_max_ms"] = tables.empty() ? 0 : *std::max_element(tables.begin(), tables.end());
        }
        state.counters["browsers"] = kBrowsers;
        state.counters["browsers_in"] = browsersIn.load();
        state.counters["pairs"] = kPairs;
        state.counters["pairs_in"] = static_cast<double>(times.size());
        state.counters["pair_p50_ms"] = bench::Percentile(times, 0.5);
        state.counters["playing_in"] = playing.in() ? 1 : 0;
        state.counters["playing_raised"] = static_cast<double>(playing.raised());
        state.counters["playing_lost"] = static_cast<double>(playing.lost());
        state.counters["playing_disconnected"] = playing.disconnected() ? 1 : 0;
        state.counters["service_peak_mb"] = peakMb;
        state.counters["service_target_mb"] = 200;
    }
}

// The rooms a lobby member's events show it, by name: the room list replaces what it had, each
// update adds, changes or removes rooms.
std::set<std::u16string> RoomsShown(const RawClient& client)
{
    std::set<std::u16string> rooms;
    for (const EventData& event : client.events) {
        if (event.getCode() != 230 && event.getCode() != 229) continue;
        if (event.getCode() == 230) rooms.clear();
        const Hashtable list = ValueObject<Hashtable>(event.getParameterForCode(222)).getDataCopy();
        for (unsigned i = 0; i < list.getSize(); ++i) {
            const JString name = ValueObject<JString>(list.getKeys()[i]).getDataCopy();
            const std::u16string key(name.cstr(), name.length());
            const Hashtable entry = ValueObject<Hashtable>(list.getValueAt(i)).getDataCopy();
            const Cloud::Common::Object* removed = entry.getValue(static_cast<unsigned char>(251));
            if (removed != nullptr && ValueObject<bool>(*removed).getDataCopy()) {
                rooms.erase(key);
            } else {
                rooms.insert(key);
            }
        }
    }
    return rooms;
}

// Room properties that list their stage in the lobby.
Hashtable ListingStage(const Cloud::Common::Object& stage)
{
    Hashtable properties;
    JString names[] = {JString(u"stage")};
    properties.put(JString(u"stage"), stage);
    properties.put(static_cast<unsigned char>(250), ValueObject<JString*>(names, 1));
    return properties;
}

// The request's return code once answered, -1 when no answer came within the set-up patience.
int Asked(RawClient& client, const OperationRequest& request)
{
    client.send(request);
    const OperationResponse* answer = nullptr;
    return runUntil(
               nullptr, {&client},
               [&] { return (answer = client.takeResponse(request.getOperationCode())) != nullptr; }, kSetUpPatience)
               ? answer->getReturnCode()
               : -1;
}

// A client logged in with the secret on a server of the service.
std::unique_ptr<RawClient> LoggedIn(const bench::ServiceProcess& service, Role role, ClientLink::Transport transport,
                                    const JString& secret)
{
    auto client = makeClient(transport);
    client->connect(service.address(role, transport));
    runUntil(
        nullptr, {client.get()}, [&] { return client->connected(); }, kSetUpPatience);
    Asked(*client, Request(230, {{221, ValueObject<JString>(secret)}}));
    return client;
}

// A UDP player on the game server in a room it made with the properties: listing the first when
// the service takes them, else the fallback; whether it took the first. The host keeps its room
// while it is serviced (its keep-alives go out then).
bool HostListedRoom(const bench::ServiceProcess& service, const JString& secret, const std::u16string& room,
                    const Hashtable& first, const Hashtable& fallback, std::unique_ptr<RawClient>& host)
{
    host = LoggedIn(service, Role::Game, ClientLink::Transport::Udp, secret);
    const auto create = [&](const Hashtable& properties) {
        return Asked(*host, Request(227, {{255, ValueObject<JString>(JString(room.c_str()))},
                                          {248, ValueObject<Hashtable>(properties)}}));
    };
    if (create(first) == ReturnCode::Ok) return true;
    create(fallback);
    return false;
}

// ListingTooMuch/transport:T: ten rooms are open, and two more try to list a 600 kB property each
// in the lobby (the lobby's list 1.2 MB, beyond the 1 MiB a client takes; where the service refuses
// that, they list 300 bytes instead). Then ten players join the lobby one after the other over UDP
// (T 0) or TCP (T 1) and wait up to ten seconds for the list to show every one of the ten rooms;
// then the two rooms change their listed property to another 600 kB at once (one batch of the
// lobby's updates) and an eleventh room opens, which every player waits five seconds to see.
// Counters: players, players_seeing_all, list_p50_ms, list_max_ms, heavy_rooms_made,
// players_seeing_late, service_peak_mb, load_1m.
void ListingTooMuch(benchmark::State& state)
{
    constexpr int kRooms = 10;
    constexpr int kPlayers = 10;
    constexpr size_t kHeavyBytes = 600 * 1000;
    const auto transport = state.range(0) == 0 ? ClientLink::Transport::Udp : ClientLink::Transport::Tcp;
    RoomService::raiseDescriptorLimit();
    for (auto _ : state) {
        state.counters["load_1m"] = bench::LoadAverage();
        bench::ServiceProcess service;
        const bench::OffServiceCore offServiceCore;
        const std::vector<JString> secrets = FetchSecrets(service, kRooms + 3 + kPlayers);
        if (secrets.size() < kRooms + 3 + kPlayers) {
            state.SkipWithError("the name server gave too few secrets");
            break;
        }
        Clients hosts(kRooms + 3);
        std::set<std::u16string> honest;
        for (int i = 0; i < kRooms; ++i) {
            const std::string room = "room " + std::to_string(i);
            honest.insert(std::u16string(room.begin(), room.end()));
            HostListedRoom(service, secrets[static_cast<size_t>(i)], std::u16string(room.begin(), room.end()),
                           Hashtable(), Hashtable(), hosts[static_cast<size_t>(i)]);
        }
        int heavyMade = 0;
        for (int i = 0; i < 2; ++i) {
            heavyMade += HostListedRoom(service, secrets[static_cast<size_t>(kRooms + i)],
                                        u"heavy " + std::u16string(1, static_cast<char16_t>(u'a' + i)),
                                        ListingStage(byteArray(kHeavyBytes, 0x5a)),
                                        ListingStage(ValueObject<JString>(JString(std::u16string(300, u'x').c_str()))),
                                        hosts[static_cast<size_t>(kRooms + i)])
                             ? 1
                             : 0;
        }
        double peakMb = bench::ProcessMegabytes(service.id());
        Clients players;
        std::vector<RawClient*> all;
        for (int i = 0; i < kRooms + 2; ++i) all.push_back(hosts[static_cast<size_t>(i)].get());
        std::vector<double> times;
        for (int i = 0; i < kPlayers; ++i) {
            const auto begun = Clock::now();
            players.push_back(LoggedIn(service, Role::Master, transport, secrets[static_cast<size_t>(kRooms + 3 + i)]));
            all.push_back(players.back().get());
            RawClient& player = *players.back();
            player.send(Request(229));
            const bool seen = runUntil(
                nullptr, all,
                [&] {
                    const std::set<std::u16string> shown = RoomsShown(player);
                    return std::includes(shown.begin(), shown.end(), honest.begin(), honest.end());
                },
                std::chrono::seconds(10));
            if (seen) times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begun).count());
            peakMb = std::max(peakMb, bench::ProcessMegabytes(service.id()));
        }
        for (int i = 0; i < 2; ++i) {
            Hashtable changed;
            changed.put(JString(u"stage"), byteArray(kHeavyBytes, 0x5b));
            hosts[static_cast<size_t>(kRooms + i)]->send(Request(252, {{251, ValueObject<Hashtable>(changed)}}));
        }
        // The changes go out together, and the service takes them, before the next room opens.
        const auto sent = Clock::now() + std::chrono::milliseconds(300);
        runUntil(
            nullptr, all, [sent] { return Clock::now() >= sent; }, std::chrono::seconds(5));
        HostListedRoom(service, secrets[kRooms + 2], u"late", Hashtable(), Hashtable(), hosts[kRooms + 2]);
        all.push_back(hosts[kRooms + 2].get());
        int seeingLate = 0;
        for (const auto& player : players) {
            seeingLate +=
                runUntil(
                    nullptr, all, [&] { return RoomsShown(*player).contains(u"late"); }, std::chrono::seconds(5))
                    ? 1
                    : 0;
        }
        peakMb = std::max(peakMb, bench::ProcessMegabytes(service.id()));
        state.SetIterationTime(1);
        state.counters["players"] = kPlayers;
        state.counters["players_seeing_all"] = static_cast<double>(times.size());
        state.counters["list_p50_ms"] = bench::Percentile(times, 0.5);
        state.counters["list_max_ms"] = times.empty() ? 0 : *std::max_element(times.begin(), times.end());
        state.counters["heavy_rooms_made"] = heavyMade;
        state.counters["players_seeing_late"] = seeingLate;
        state.counters["service_peak_mb"] = peakMb;
    }
}

// FlappingLobby/serviced:P: four rooms list as much as the service takes in the lobby (8 kB each
// where it takes that, else 400 bytes), and 40 logged-in TCP players each join one of them and leave
// it again every 20 ms, so that the rooms' player counts change some thousands of times a second;
// meanwhile five lobby members over UDP, each serviced only every P ms (a game on a busy machine,
// or loading a stage), stay in the lobby for 40 s. Counters: members, members_kept (those the
// service did not drop), updates_p50 (the updates a member took), last_update_s (the earliest,
// over the members, of the last time one took an update, from when it joined), listed_bytes,
// changes_sent_per_s (joins and leaves sent), service_peak_mb, load_1m.
void FlappingLobby(benchmark::State& state)
{
    constexpr int kRooms = 4;
    constexpr int kMembers = 5;
    constexpr int kFlappers = 40;
    constexpr auto kStay = std::chrono::seconds(40);
    constexpr auto kFlapPeriod = std::chrono::milliseconds(20);
    const auto serviced = std::chrono::milliseconds(state.range(0));
    RoomService::raiseDescriptorLimit();
    for (auto _ : state) {
        state.counters["load_1m"] = bench::LoadAverage();
        bench::ServiceProcess service;
        const bench::OffServiceCore offServiceCore;
        const size_t wanted = kRooms + kFlappers + kMembers;
        const std::vector<JString> secrets = FetchSecrets(service, wanted);
        if (secrets.size() < wanted) {
            state.SkipWithError("the name server gave too few secrets");
            break;
        }
        Clients hosts(kRooms);
        bool large = true;
        for (int i = 0; i < kRooms; ++i) {
            large = HostListedRoom(service, secrets[static_cast<size_t>(i)],
                                   u"flapping " + std::u16string(1, static_cast<char16_t>(u'a' + i)),
                                   ListingStage(byteArray(8000, 0x5a)), ListingStage(byteArray(400, 0x5a)),
                                   hosts[static_cast<size_t>(i)]) &&
                    large;
        }
        struct Member {
            std::unique_ptr<RawClient> client;
            Clock::time_point joined;
            Clock::time_point lastUpdate;
            int updates = 0;
        };
        std::vector<Member> members(kMembers);
        for (int i = 0; i < kMembers; ++i) {
            Member& member = members[static_cast<size_t>(i)];
            member.client = LoggedIn(service, Role::Master, ClientLink::Transport::Udp,
                                     secrets[static_cast<size_t>(kRooms + kFlappers + i)]);
            member.client->send(Request(229));
            member.joined = member.lastUpdate = Clock::now();
        }
        Clients flappers;
        for (int i = 0; i < kFlappers; ++i) {
            flappers.push_back(
                LoggedIn(service, Role::Game, ClientLink::Transport::Tcp, secrets[static_cast<size_t>(kRooms + i)]));
        }
        std::atomic<int64_t> changes{0};
        const auto start = Clock::now();
        {
            std::jthread flapping([&](std::stop_token stop) {
                for (auto next = Clock::now(); !stop.stop_requested(); next += kFlapPeriod) {
                    for (const auto& host : hosts) {
                        host->service();
                        host->responses.clear();
                        host->events.clear();
                    }
                    for (size_t i = 0; i < flappers.size(); ++i) {
                        RawClient& flapper = *flappers[i];
                        flapper.send(Request(
                            226, {{255, ValueObject<JString>(JString(
                                            (u"flapping " + std::u16string(1, static_cast<char16_t>(u'a' + i % kRooms)))
                                                .c_str()))}}));
                        flapper.send(Request(254));
                        changes += 2;
                        flapper.service();
                        flapper.responses.clear();
                        flapper.events.clear();
                    }
                    std::this_thread::sleep_until(next);
                }
            });
            std::vector<std::jthread> staying;
            for (Member& member : members) {
                staying.emplace_back([&member, serviced, kStay] {
                    for (const auto end = member.joined + kStay; Clock::now() < end;) {
                        member.client->service();
                        const int updates = static_cast<int>(
                            std::count_if(member.client->events.begin(), member.client->events.end(),
                                          [](const EventData& event) { return event.getCode() == 229; }));
                        if (updates > 0) member.lastUpdate = Clock::now();
                        member.updates += updates;
                        member.client->events.clear();
                        member.client->forgetTaken();
                        std::this_thread::sleep_for(serviced);
                    }
                });
            }
            double peakMb = 0;
            WatchPeak(service, start + kStay, peakMb);
            staying.clear();
            state.counters["service_peak_mb"] = peakMb;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        std::vector<double> updates;
        std::vector<double> lastUpdates;
        int kept = 0;
        for (const Member& member : members) {
            kept += member.client->connected() ? 1 : 0;
            updates.push_back(member.updates);
            lastUpdates.push_back(std::chrono::duration<double>(member.lastUpdate - member.joined).count());
        }
        const double lastUpdate = *std::min_element(lastUpdates.begin(), lastUpdates.end());
        state.counters["members"] = kMembers;
        state.counters["members_kept"] = kept;
        state.counters["updates_p50"] = bench::Percentile(updates, 0.5);
        state.counters["last_update_s"] = lastUpdate;
        state.counters["listed_bytes"] = large ? 8000 : 400;
        state.counters["changes_sent_per_s"] = static_cast<double>(changes.load()) / seconds;
    }
}

BENCHMARK(HonestPair)
    ->ArgName("flood")
    ->DenseRange(0, 3)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PropertyFlood)->Arg(30000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LobbyFlood)->Arg(3000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EventFlood)->Arg(40)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK(SecretFlood)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PlaceHolders)
    ->ArgNames({"from", "login"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PlaceCrowds)
    ->ArgName("crowd")
    ->DenseRange(0, kLobbySitters)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(HalfOpenChurn)
    ->ArgName("sources")
    ->Arg(1)
    ->Arg(6000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(ListingTooMuch)
    ->ArgName("transport")
    ->DenseRange(0, 1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FlappingLobby)
    ->ArgName("serviced")
    ->Arg(100)
    ->Arg(300)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
