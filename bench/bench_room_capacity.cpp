// How many rooms the local room service holds: RoomCapacity/N opens N rooms of two players on the
// service (on its own thread, as tools/roomserver runs it) and has every player raise a game event
// of 100 bytes for the other 60 times a second, over UDP with the client library's peer, for five
// seconds. The players are driven by threads of their own, each servicing its players every
// millisecond.
//
// The service runs in a process of its own, as tools/roomserver does, so that its CPU time is
// its own and the players' threads share no memory pool or cache lines with it. It is given one
// core as a deployed server would have it: it starts a session of its own, since the kernel shares
// CPU time between sessions (autogroups) and the benchmark's session would otherwise split one
// share between the service and the four players' threads; and it is held to one core which the
// players' threads keep off, so "one core" is a core and the players' work is not what is timed.
// Other work on the machine still shares that core; the load average at the time belongs with
// the figures.
//
// Counters: cpu_per_room_pct, the service's CPU time per room as a share of one core (the
// service process's CPU time); rooms_per_core, how many such rooms one core
// would hold (target at least 500); p99_ms, the 99th percentile of the time from raising an event
// to the other player's taking it (target at most 5; it includes up to a millisecond of the
// player's own servicing); delivered, the share of the events raised that arrived within the run;
// driver_cpu_pct, how busy the players' threads were (near 100, they and not the service set the
// pace); driver_gap_p99_ms, the 99th percentile of the time from one pass of a players' thread to
// its next (about 1 ms plus the pass when the thread gets a core when it asks: what it waits
// beyond that is in p99_ms too, and is the players' machine's, not the service's);
// service_waited_ms, how long in all the service was ready to run but waited for its core while
// other work on the machine had it (a few such waits of milliseconds each are enough to put
// every event of those moments, and so p99_ms, above 5).
//
// IdleService: the service with no client for five seconds; idle_cpu_pct, its CPU time as a share
// of one core (target at most 1, idle_cpu_target_pct).
//
// ServiceMemory: the service's resident memory when started (start_mb), with 4,000 idle TCP and
// 4,000 idle UDP clients (idle_links_mb), at the peak of 50,000 UDP connects from as many
// addresses that never answer (stray_connects_peak_mb), 12 s after all of them went (after_mb), at
// the peak of 84,480 links that finish the handshake and go silent (silent_links_peak_mb), and at
// the peak of 512 TCP connections to the game server that each send eight room property changes
// of 0.9 MB, far beyond their budgets, and read nothing back: without logging in
// (held_unauthenticated_peak_mb) and logged in (held_logged_in_peak_mb), beside held_target_mb.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackCrowd.h"
#include "MachineLoad.h"
#include "RoomPlayers.h"
#include "RoomRequest.h"
#include "ServiceProcess.h"
#include "cloud/common/ValueObject.h"
#include "cloud/wire/Datagram.h"
#include "cloud/wire/EnetCommand.h"
#include "roomserver/RoomService.h"
#include "session/network/NativeSocket.h"
#include "tools/roomserver/LoopbackLinks.h"
#include "tools/roomserver/RawClient.h"

namespace {

using namespace RoomServer;
using namespace RoomServer::Testing;
using Cloud::Common::JString;
using Cloud::Common::ValueObject;
using Clock = std::chrono::steady_clock;
using Role = RoomService::Role;
using Transport = ClientLink::Transport;

constexpr auto kRun = std::chrono::seconds(5);
constexpr auto kSetUpPatience = std::chrono::seconds(10);
constexpr unsigned kDriverThreads = 4;

using bench::Driven;
using bench::IdleStreams;
using bench::KeepToCores;
using bench::Percentile;
using bench::PortOf;
using bench::ProcessCpuSeconds;
using bench::ProcessMegabytes;
using bench::ProcessWaitSeconds;
using bench::Request;
using bench::ServiceProcess;

// A secret from the service's name server, asked over TCP as the tests do.
JString SecretOf(const ServiceProcess& service)
{
    auto client = makeClient(Transport::Tcp);
    client->connect(service.nameTcp());
    runUntil(
        nullptr, {client.get()}, [&] { return client->connected(); }, kSetUpPatience);
    const OperationRequest request =
        Request(230, {{224, ValueObject<JString>(u"bench")}, {210, ValueObject<JString>(RoomService::kRegions[0])}});
    client->send(request);
    const OperationResponse* issued = nullptr;
    runUntil(
        nullptr, {client.get()}, [&] { return (issued = client->takeResponse(230)) != nullptr; }, kSetUpPatience);
    return issued != nullptr ? ValueObject<JString>(issued->getParameterForCode(221)).getDataCopy() : JString();
}

class Rooms {
public:
    // Two players in a room of that name; false when the service did not let them in.
    bool Open(const std::u16string& name)
    {
        for (int i = 0; i < 2; ++i) {
            auto player = makeClient(Transport::Udp);
            player->connect(service.gameUdp());
            if (!runUntil(
                    nullptr, {player.get()}, [&] { return player->connected(); }, kSetUpPatience) ||
                !Ask(*player, Request(230, {{221, ValueObject<JString>(SecretOf(service))}})) ||
                !Ask(*player, Request(226, {{255, ValueObject<JString>(JString(name.c_str()))},
                                            {215, ValueObject<unsigned char>(1)}}))) {
                return false;
            }
            players.push_back(std::move(player));
        }
        // The players already in rooms keep their connections alive meanwhile.
        for (const auto& player : players) player->service();
        return true;
    }

    // Made before the players, so the child holds none of their sockets.
    ServiceProcess service;
    std::vector<std::unique_ptr<RawClient>> players;

private:
    bool Ask(RawClient& client, const OperationRequest& request)
    {
        client.send(request);
        const OperationResponse* answer = nullptr;
        return runUntil(nullptr, {&client}, [&] { return (answer = client.takeResponse(request.getOperationCode())) != nullptr; },
                        kSetUpPatience) &&
               answer->getReturnCode() == ReturnCode::Ok;
    }
};

void RoomCapacity(benchmark::State& state)
{
    const auto roomCount = static_cast<size_t>(state.range(0));
    Rooms rooms;
    for (size_t i = 0; i < roomCount; ++i) {
        if (!rooms.Open(u"room " + std::u16string(std::to_string(i).begin(), std::to_string(i).end()))) {
            state.SkipWithError("the players did not get into their rooms");
            return;
        }
    }
    for (auto _ : state) {
        // Both players of a room go to the same thread.
        std::vector<std::vector<RawClient*>> shares(kDriverThreads);
        for (size_t i = 0; i < rooms.players.size(); ++i) shares[(i / 2) % kDriverThreads].push_back(rooms.players[i].get());
        std::vector<Driven> driven(kDriverThreads);
        const double serviceStart = ProcessCpuSeconds(rooms.service.id());
        const double waitStart = ProcessWaitSeconds(rooms.service.id());
        const auto end = Clock::now() + kRun;
        {
            std::vector<std::jthread> drivers;
            for (unsigned t = 0; t < kDriverThreads; ++t) {
                drivers.emplace_back([&, t] {
                    KeepToCores(false);
                    driven[t] = bench::Drive(shares[t], end);
                });
            }
        }
        const double serviceSeconds = ProcessCpuSeconds(rooms.service.id()) - serviceStart;
        const double waitSeconds = ProcessWaitSeconds(rooms.service.id()) - waitStart;
        std::vector<double> latencies;
        std::vector<double> gaps;
        int64_t raised = 0;
        double driverSeconds = 0;
        for (const Driven& share : driven) {
            driverSeconds += share.cpuSeconds;
            raised += share.raised;
            latencies.insert(latencies.end(), share.latenciesMs.begin(), share.latenciesMs.end());
            gaps.insert(gaps.end(), share.gapsMs.begin(), share.gapsMs.end());
        }
        const double runSeconds = std::chrono::duration<double>(kRun).count();
        const double perRoom = serviceSeconds / runSeconds / static_cast<double>(roomCount);
        state.SetIterationTime(serviceSeconds);
        state.counters["cpu_per_room_pct"] = perRoom * 100;
        state.counters["rooms_per_core"] = perRoom > 0 ? 1 / perRoom : 0;
        state.counters["p99_ms"] = Percentile(latencies, 0.99);
        state.counters["service_waited_ms"] = waitSeconds * 1e3;
        state.counters["driver_cpu_pct"] = driverSeconds / runSeconds / kDriverThreads * 100;
        state.counters["driver_gap_p99_ms"] = Percentile(gaps, 0.99);
        state.counters["delivered"] = raised > 0 ? static_cast<double>(latencies.size()) / static_cast<double>(raised) : 0;
    }
}
// The service with no client at all: what waiting costs it.
void IdleService(benchmark::State& state)
{
    ServiceProcess service;
    for (auto _ : state) {
        const double start = ProcessCpuSeconds(service.id());
        std::this_thread::sleep_for(kRun);
        const double seconds = ProcessCpuSeconds(service.id()) - start;
        state.SetIterationTime(seconds);
        state.counters["idle_cpu_pct"] = seconds / std::chrono::duration<double>(kRun).count() * 100;
        state.counters["idle_cpu_target_pct"] = 1;
    }
}
BENCHMARK(IdleService)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// Waits for the service in its own process to take what was sent.
void LetServe()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The peak of the service's resident memory while connections to the game server, logged in with
// the secret when one is given, each send room property changes of 0.9 MB far beyond their budgets
// and read nothing back, and for two seconds after.
double HeldRequestsPeak(const ServiceProcess& service, const std::optional<JString>& secret)
{
    constexpr size_t kConnections = 512;
    constexpr int kChanges = 8;
    constexpr auto kPatience = std::chrono::seconds(30);
    bench::Bytes frames = bench::Frame({0xF3});
    if (secret) bench::AppendFrame(frames, Request(230, {{221, ValueObject<JString>(*secret)}}));
    Cloud::Common::Hashtable change;
    change.put(JString(u"bulk"), byteArray(900 * 1000, 0x5a));
    const bench::Bytes update =
        bench::Frame(bench::Message(Request(252, {{251, ValueObject<Cloud::Common::Hashtable>(change)}})));
    for (int i = 0; i < kChanges; ++i) frames.insert(frames.end(), update.begin(), update.end());
    std::vector<int> streams =
        IdleStreams(loopback(11, 0, secret ? 2 : 1), PortOf(service.address(Role::Game, Transport::Tcp)), kConnections);
    std::vector<size_t> sent(streams.size(), bench::Frame({0xF3}).size());
    double peak = 0;
    auto nextLook = Clock::now();
    const auto sampleUntil = [&](Clock::time_point end, const auto& sending) {
        while (Clock::now() < end && sending()) {
            if (Clock::now() >= nextLook) {
                peak = std::max(peak, ProcessMegabytes(service.id()));
                nextLook = Clock::now() + std::chrono::milliseconds(100);
            }
        }
    };
    sampleUntil(Clock::now() + kPatience, [&] {
        bool more = false;
        for (size_t i = 0; i < streams.size(); ++i) {
            if (sent[i] == frames.size()) continue;
            const ssize_t written =
                ::send(streams[i], frames.data() + sent[i], std::min<size_t>(frames.size() - sent[i], 1 << 16),
                       MSG_NOSIGNAL | MSG_DONTWAIT);
            if (written > 0) sent[i] += static_cast<size_t>(written);
            more = more || ((written >= 0 || errno == EAGAIN) && sent[i] < frames.size());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return more;
    });
    sampleUntil(Clock::now() + std::chrono::seconds(2), [] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return true;
    });
    for (const int stream : streams) ::close(stream);
    return peak;
}

// What the service keeps for idle links, for connects that never go further, for links that finish
// the handshake and go silent and for requests beyond their clients' budgets, and what it keeps
// once they are gone.
void ServiceMemory(benchmark::State& state)
{
    constexpr size_t kIdlePerSource = 2000;
    constexpr size_t kStrayConnects = 50000;
    constexpr size_t kSilentLinks = 84480;
    constexpr uint8_t kSilentSources = 64;
    constexpr double kSilentTargetMb = 100;
    constexpr double kHeldTargetMb = 200;
    RoomService::raiseDescriptorLimit();
    ServiceProcess service;
    for (auto _ : state) {
        state.counters["load_1m"] = bench::LoadAverage();
        state.counters["start_mb"] = ProcessMegabytes(service.id());
        {
            // Idle clients from four addresses, each within its share: TCP sockets that sent their
            // init request, UDP links that finished the handshake.
            std::vector<int> streams;
            for (uint8_t source = 1; source <= 2; ++source) {
                const std::vector<int> more =
                    IdleStreams(loopback(7, 0, source), PortOf(service.nameTcp()), kIdlePerSource);
                streams.insert(streams.end(), more.begin(), more.end());
            }
            std::vector<std::unique_ptr<LoopbackLink>> links;
            std::vector<LoopbackLink*> all;
            for (uint8_t source = 1; source <= 2; ++source) {
                for (size_t i = 0; i < kIdlePerSource; ++i) {
                    links.push_back(std::make_unique<LoopbackLink>(loopback(8, 0, source), INADDR_LOOPBACK,
                                                                   PortOf(service.gameUdp())));
                    all.push_back(links.back().get());
                }
            }
            advanceAll(all, LoopbackLink::Stage::Answered, LetServe);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            state.counters["idle_links_mb"] = ProcessMegabytes(service.id());
            for (const int stream : streams) ::close(stream);
        }
        // Connects from as many addresses that never answer what the service sends back.
        const std::string game = service.gameUdp();
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(PortOf(game));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::array<uint8_t, Cloud::Wire::Internal::Datagram::kMaxSize> connect{};
        const Cloud::Wire::Internal::EnetCommand command = Cloud::Wire::Internal::EnetCommand::connect(20);
        command.serialize(connect.data() + Cloud::Wire::Internal::Datagram::kHeaderSize);
        const size_t length = Cloud::Wire::Internal::Datagram::kHeaderSize + command.serializedSize();
        Cloud::Wire::Internal::DatagramHeader header;
        header.commandCount = 1;
        double peak = 0;
        for (size_t i = 0; i < kStrayConnects; ++i) {
            header.challenge = static_cast<uint32_t>(i);
            Cloud::Wire::Internal::Datagram::finish(connect.data(), length, header);
            const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            ::sendto(socket, connect.data(), length, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
            ::close(socket);
            if (i % 5000 == 0) peak = std::max(peak, ProcessMegabytes(service.id()));
        }
        state.counters["stray_connects_peak_mb"] = std::max(peak, ProcessMegabytes(service.id()));
        // Until every link has been given up and swept.
        std::this_thread::sleep_for(std::chrono::seconds(12));
        state.counters["after_mb"] = ProcessMegabytes(service.id());

        // Links that finish the handshake from many addresses and then say nothing, each kept by
        // the service until its silence gives it up, as fast as they open.
        peak = 0;
        size_t opened = 0;
        constexpr size_t kBatch = 512;
        for (size_t first = 0; first < kSilentLinks; first += kBatch) {
            std::vector<std::unique_ptr<LoopbackLink>> batch;
            std::vector<LoopbackLink*> links;
            for (size_t i = first; i < first + kBatch; ++i) {
                const auto source = static_cast<uint8_t>(1 + i % kSilentSources);
                batch.push_back(std::make_unique<LoopbackLink>(loopback(9, 0, source), INADDR_LOOPBACK, PortOf(game)));
                links.push_back(batch.back().get());
            }
            advanceAll(links, LoopbackLink::Stage::Answered, LetServe);
            opened += static_cast<size_t>(
                std::count_if(batch.begin(), batch.end(), [](const auto& link) { return link->initAnswered(); }));
            peak = std::max(peak, ProcessMegabytes(service.id()));
        }
        state.counters["silent_links_opened"] = static_cast<double>(opened);
        state.counters["silent_links_peak_mb"] = peak;
        state.counters["silent_links_target_mb"] = kSilentTargetMb;
        std::this_thread::sleep_for(std::chrono::seconds(12));

        state.counters["held_unauthenticated_peak_mb"] = HeldRequestsPeak(service, std::nullopt);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        state.counters["held_logged_in_peak_mb"] = HeldRequestsPeak(service, SecretOf(service));
        state.counters["held_target_mb"] = kHeldTargetMb;
        state.SetIterationTime(1);
    }
}
BENCHMARK(ServiceMemory)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK(RoomCapacity)->Arg(25)->Arg(100)->Arg(250)->Arg(500)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
