// How many rooms the local room service holds: RoomCapacity/N opens N rooms of two players on the
// service (on its own thread, as tools/roomserver runs it) and has every player raise a game event
// of 100 bytes for the other 60 times a second, over UDP with the client library's peer, for five
// seconds. The players are driven by threads of their own, each servicing its players every
// millisecond.
//
// Counters: cpu_per_room_pct, the service's CPU time per room as a share of one core (the
// process's CPU time less the players' threads'); rooms_per_core, how many such rooms one core
// would hold (target at least 500); p99_ms, the 99th percentile of the time from raising an event
// to the other player's taking it (target at most 5; it includes up to a millisecond of the
// player's own servicing); delivered, the share of the events raised that arrived within the run;
// driver_cpu_pct, how busy the players' threads were (near 100, they and not the service set the
// pace).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cloud/common/ValueObject.h"
#include "roomserver/RoomService.h"
#include "RoomRequest.h"
#include "tools/roomserver/RawClient.h"

namespace {

using namespace RoomServer;
using namespace RoomServer::Testing;
using Cloud::Common::JString;
using Cloud::Common::ValueObject;
using Clock = std::chrono::steady_clock;
using Role = RoomService::Role;
using Transport = ClientLink::Transport;

constexpr auto kGamePeriod = std::chrono::microseconds(16667);
constexpr auto kRun = std::chrono::seconds(5);
constexpr auto kPass = std::chrono::milliseconds(1);
constexpr auto kSetUpPatience = std::chrono::seconds(10);
constexpr size_t kMessageBytes = 100;
constexpr uint8_t kGameEvent = 1;
constexpr unsigned kDriverThreads = 4;

using bench::Request;

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double ProcessCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int64_t Nanoseconds(Clock::time_point time) { return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count(); }

// What one driver thread saw.
struct Driven {
    std::vector<double> latenciesMs;
    int64_t raised = 0;
    double cpuSeconds = 0;
};

// The players of some rooms, raised and read by one thread until `end`.
Driven Drive(const std::vector<RawClient*>& players, Clock::time_point end)
{
    Driven driven;
    const double cpuStart = ThreadCpuSeconds();
    std::vector<Clock::time_point> next(players.size());
    const auto start = Clock::now();
    for (size_t i = 0; i < players.size(); ++i) {
        next[i] = start + kGamePeriod * static_cast<int>(i % 64) / 64;  // spread over the period
    }
    std::vector<unsigned char> content(kMessageBytes, 0x5a);
    while (Clock::now() < end) {
        for (size_t i = 0; i < players.size(); ++i) {
            if (Clock::now() >= next[i]) {
                const int64_t raisedAt = Nanoseconds(Clock::now());
                std::memcpy(content.data(), &raisedAt, sizeof raisedAt);
                players[i]->send(Request(253, {{244, ValueObject<unsigned char>(kGameEvent)},
                                               {245, ValueObject<const unsigned char*>(content.data(), static_cast<int>(content.size()))}}));
                ++driven.raised;
                next[i] += kGamePeriod;
            }
            players[i]->service();
            while (const EventData* event = players[i]->takeEvent(kGameEvent)) {
                const ValueObject<unsigned char*> received(event->getParameterForCode(245));
                int64_t raisedAt = 0;
                if (received.getDataAddress() != nullptr && received.getElementCount() == static_cast<int>(kMessageBytes)) {
                    std::memcpy(&raisedAt, received.getDataAddress(), sizeof raisedAt);
                    driven.latenciesMs.push_back(static_cast<double>(Nanoseconds(Clock::now()) - raisedAt) * 1e-6);
                }
            }
            players[i]->forgetTaken();
        }
        std::this_thread::sleep_for(kPass);
    }
    driven.cpuSeconds = ThreadCpuSeconds() - cpuStart;
    return driven;
}

class Rooms {
public:
    Rooms() { service.start(); }
    ~Rooms() { service.stop(); }

    // Two players in a room of that name; false when the service did not let them in.
    bool Open(const std::u16string& name)
    {
        for (int i = 0; i < 2; ++i) {
            auto player = makeClient(Transport::Udp);
            player->connect(service.address(Role::Game, Transport::Udp));
            if (!runUntil(nullptr, {player.get()}, [&] { return player->connected(); }, kSetUpPatience) ||
                !Ask(*player, Request(230, {{221, ValueObject<JString>(Secret())}})) ||
                !Ask(*player, Request(226, {{255, ValueObject<JString>(JString(name.c_str()))}, {215, ValueObject<unsigned char>(1)}}))) {
                return false;
            }
            players.push_back(std::move(player));
        }
        // The players already in rooms keep their connections alive meanwhile.
        for (const auto& player : players) player->service();
        return true;
    }

    std::vector<std::unique_ptr<RawClient>> players;
    RoomService service;

private:
    bool Ask(RawClient& client, const OperationRequest& request)
    {
        client.send(request);
        const OperationResponse* answer = nullptr;
        return runUntil(nullptr, {&client}, [&] { return (answer = client.takeResponse(request.getOperationCode())) != nullptr; },
                        kSetUpPatience) &&
               answer->getReturnCode() == ReturnCode::Ok;
    }

    // A secret from the name server, asked over TCP as the tests do.
    JString Secret()
    {
        auto client = makeClient(Transport::Tcp);
        client->connect(service.address(Role::Name, Transport::Tcp));
        runUntil(nullptr, {client.get()}, [&] { return client->connected(); }, kSetUpPatience);
        const OperationRequest request =
            Request(230, {{224, ValueObject<JString>(u"bench")}, {210, ValueObject<JString>(RoomService::kRegions[0])}});
        client->send(request);
        const OperationResponse* issued = nullptr;
        runUntil(nullptr, {client.get()}, [&] { return (issued = client->takeResponse(230)) != nullptr; }, kSetUpPatience);
        return issued != nullptr ? ValueObject<JString>(issued->getParameterForCode(221)).getDataCopy() : JString();
    }
};

double Percentile(std::vector<double> values, double share)
{
    if (values.empty()) return 0;
    const auto at = values.begin() + static_cast<std::ptrdiff_t>(share * static_cast<double>(values.size() - 1));
    std::nth_element(values.begin(), at, values.end());
    return *at;
}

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
        const double processStart = ProcessCpuSeconds();
        const auto end = Clock::now() + kRun;
        {
            std::vector<std::jthread> drivers;
            for (unsigned t = 0; t < kDriverThreads; ++t) drivers.emplace_back([&, t] { driven[t] = Drive(shares[t], end); });
        }
        double serviceSeconds = ProcessCpuSeconds() - processStart;
        std::vector<double> latencies;
        int64_t raised = 0;
        double driverSeconds = 0;
        for (const Driven& share : driven) {
            driverSeconds += share.cpuSeconds;
            serviceSeconds -= share.cpuSeconds;
            raised += share.raised;
            latencies.insert(latencies.end(), share.latenciesMs.begin(), share.latenciesMs.end());
        }
        const double runSeconds = std::chrono::duration<double>(kRun).count();
        const double perRoom = serviceSeconds / runSeconds / static_cast<double>(roomCount);
        state.SetIterationTime(serviceSeconds);
        state.counters["cpu_per_room_pct"] = perRoom * 100;
        state.counters["rooms_per_core"] = perRoom > 0 ? 1 / perRoom : 0;
        state.counters["p99_ms"] = Percentile(latencies, 0.99);
        state.counters["driver_cpu_pct"] = driverSeconds / runSeconds / kDriverThreads * 100;
        state.counters["delivered"] = raised > 0 ? static_cast<double>(latencies.size()) / static_cast<double>(raised) : 0;
    }
}
BENCHMARK(RoomCapacity)->Arg(25)->Arg(100)->Arg(250)->Arg(500)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
