// The native relay on 127.0.0.1, beside a plain TCP echo measured in the same run.
//
// RelayRoundTrip/members/bytes: each member sends a message of the given size 60 times a second, as
// a game does, and times it from Send until the relay has brought it back to that member, whole;
// the other members send at the same rate meanwhile. The echo half does the same over plain TCP
// connections to a server that sends every byte straight back, read and written in blocks as
// large as the relay's. Each of the five iterations gives the median round trip of both; the
// counters are the medians of those (relay_us, echo_us), their ratio (relay_per_echo) and
// within_target, 1 when the relay takes at most three echoes. The reported time is the relay's.
//
// RelayFanOut: four members send bursts of 2 KB messages as fast as they can and every member
// counts what it receives: the relay's capacity. Bursts far above a game's rate would be dropped as
// floods, so this run raises the relay's limits.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "session/network/NativeClient.h"
#include "session/network/NativeServer.h"
#include "session/network/NativeSocket.h"

namespace {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

constexpr auto kPatience = std::chrono::seconds(5);
constexpr auto kGamePeriod = std::chrono::microseconds(16667);
constexpr int kSamplesPerMember = 60;
constexpr double kTargetRatio = 3.0;
// What the echo reads and writes at once: the relay's own receive block.
constexpr size_t kEchoChunkBytes = 64 * 1024;

double Median(std::vector<double> values)
{
    if (values.empty()) {
        return 0.0;
    }
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

double Microseconds(Clock::duration duration) { return std::chrono::duration<double, std::micro>(duration).count(); }

uint64_t TagOf(const uint8_t* message)
{
    uint64_t tag = 0;
    std::memcpy(&tag, message, sizeof tag);
    return tag;
}

// A message of `size` bytes that names its sender's slot and its number, its other bytes varying
// with the number.
Bytes Numbered(size_t member, uint32_t number, size_t size)
{
    Bytes message(size, static_cast<uint8_t>(number));
    const uint64_t tag = (uint64_t{member} << 32) | number;
    std::memcpy(message.data(), &tag, sizeof tag);
    return message;
}

// Whether `message` is the one Numbered made for its tag.
bool Whole(const uint8_t* message, size_t size, size_t expectedSize)
{
    if (size != expectedSize || size < sizeof(uint64_t)) {
        return false;
    }
    const auto number = static_cast<uint8_t>(TagOf(message));
    return std::all_of(message + sizeof(uint64_t), message + size, [number](uint8_t byte) { return byte == number; });
}

// Sends every member's message on its own 60-a-second schedule, staggered over the period, and
// collects the round trips that `poll` reports, until each member has its samples.
template <class Send, class Poll>
std::vector<double> PacedRoundTrips(size_t members, size_t size, Send send, Poll poll)
{
    std::vector<double> trips;
    std::map<uint64_t, Clock::time_point> sentAt;
    std::vector<Clock::time_point> next(members);
    std::vector<uint32_t> numbers(members, 0);
    const auto begin = Clock::now();
    for (size_t member = 0; member < members; ++member) {
        next[member] = begin + kGamePeriod * static_cast<int>(member) / static_cast<int>(members);
    }
    const size_t wanted = members * kSamplesPerMember;
    const auto deadline = begin + kPatience + kGamePeriod * kSamplesPerMember;
    while (trips.size() < wanted && Clock::now() < deadline) {
        for (size_t member = 0; member < members; ++member) {
            if (Clock::now() >= next[member] && numbers[member] < kSamplesPerMember) {
                const uint64_t tag = (uint64_t{member} << 32) | numbers[member];
                sentAt[tag] = Clock::now();
                send(member, Numbered(member, numbers[member]++, size));
                next[member] += kGamePeriod;
            }
        }
        poll([&](uint64_t tag) {
            const auto found = sentAt.find(tag);
            if (found != sentAt.end()) {
                trips.push_back(Microseconds(Clock::now() - found->second));
                sentAt.erase(found);
            }
        });
        std::this_thread::yield();
    }
    return trips;
}

// A relay on a free loopback port with members joined to it through a "Network.txt" of its own.
class RelayMembers {
public:
    RelayMembers(size_t members, Network::RelayLimits limits = {})
        : file_(std::filesystem::temp_directory_path() / ("bench_relay_" + std::to_string(getpid()) + "_Network.txt"))
    {
        server_.Listen(0, "127.0.0.1", limits);
        std::ofstream(file_) << "127.0.0.1\r\n" << server_.Port();
        received_.assign(members, 0);
        for (size_t i = 0; i < members; ++i) {
            auto client = std::make_unique<Network::NativeClient>(file_.string());
            client->SetReceiveCallback([this, i](const Bytes& message, int32_t sender) {
                ++received_[i];
                if (sender == clients_[i]->GetOwnId() && onOwn_ && Whole(message.data(), message.size(), size_)) {
                    onOwn_(TagOf(message.data()));
                }
            });
            client->Connect();
            client->Service();
            client->JoinRoom(u"bench");
            clients_.push_back(std::move(client));
        }
        ready_ = ServiceUntil([&] {
            return std::ranges::all_of(clients_, [&](const auto& client) { return client->MemberIds().size() == clients_.size(); });
        });
    }
    ~RelayMembers() { std::filesystem::remove(file_); }

    bool Ready() const { return ready_; }
    size_t Count() const { return clients_.size(); }
    Network::NativeClient& Client(size_t i) { return *clients_[i]; }
    int64_t Received(size_t i) const { return received_[i]; }

    std::vector<double> RoundTrips(size_t size)
    {
        size_ = size;
        return PacedRoundTrips(
            clients_.size(), size, [&](size_t member, const Bytes& message) { Send(member, message); },
            [&](auto report) {
                onOwn_ = report;
                for (const auto& client : clients_) {
                    client->Service();
                }
                onOwn_ = nullptr;
            });
    }

    void Send(size_t member, const Bytes& message)
    {
        clients_[member]->Send(message.data(), static_cast<int32_t>(message.size()));
    }

    template <class Condition>
    bool ServiceUntil(Condition condition)
    {
        const auto deadline = Clock::now() + kPatience;
        while (!condition()) {
            if (Clock::now() > deadline) {
                return false;
            }
            for (const auto& client : clients_) {
                client->Service();
            }
            std::this_thread::yield();
        }
        return true;
    }

private:
    std::filesystem::path file_;
    Network::NativeServer server_;
    std::vector<std::unique_ptr<Network::NativeClient>> clients_;
    std::vector<int64_t> received_;
    std::function<void(uint64_t)> onOwn_;
    size_t size_ = 0;  // of the messages being timed
    bool ready_ = false;
};

// Plain TCP: a server thread per connection sends back every byte it receives.
class EchoMembers {
public:
    explicit EchoMembers(size_t members)
    {
        listening_ = Network::NativeSocket::Listen("127.0.0.1", 0, 16);
        for (size_t i = 0; i < members; ++i) {
            clients_.push_back(Network::NativeSocket::Connect("127.0.0.1", listening_.LocalPort(), 1000));
            auto served = std::make_shared<Network::NativeSocket>(listening_.Accept());
            served->SetNonBlocking();
            served_.push_back(served);
            echoes_.emplace_back([served](std::stop_token stop) {
                Bytes chunk(kEchoChunkBytes);
                pollfd waiting{served->Descriptor(), POLLIN, 0};
                while (!stop.stop_requested()) {
                    if (poll(&waiting, 1, 50) <= 0) {
                        continue;
                    }
                    const ssize_t received = served->ReceiveSome(chunk.data(), chunk.size());
                    if (received < 0 || !served->Send(chunk.data(), static_cast<size_t>(received))) {
                        return;
                    }
                }
            });
            clients_.back().SetNonBlocking();
        }
        pending_.resize(members);
    }
    ~EchoMembers()
    {
        for (auto& echo : echoes_) {
            echo.request_stop();
        }
    }

    bool Ready() const
    {
        return listening_.IsOpen() && std::ranges::all_of(clients_, [](const auto& client) { return client.IsOpen(); });
    }

    std::vector<double> RoundTrips(size_t size)
    {
        return PacedRoundTrips(
            clients_.size(), size, [&](size_t member, const Bytes& message) { clients_[member].Send(message); },
            [&](auto report) {
                for (size_t member = 0; member < clients_.size(); ++member) {
                    const ssize_t received = clients_[member].ReceiveSome(chunk_.data(), chunk_.size());
                    Bytes& pending = pending_[member];
                    pending.insert(pending.end(), chunk_.begin(), chunk_.begin() + std::max<ssize_t>(received, 0));
                    size_t start = 0;
                    for (; pending.size() - start >= size; start += size) {
                        if (Whole(pending.data() + start, size, size)) {
                            report(TagOf(pending.data() + start));
                        }
                    }
                    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(start));
                }
            });
    }

private:
    Network::NativeSocket listening_;
    std::vector<Network::NativeSocket> clients_;
    std::vector<std::shared_ptr<Network::NativeSocket>> served_;
    std::vector<std::jthread> echoes_;
    std::vector<Bytes> pending_;
    Bytes chunk_ = Bytes(kEchoChunkBytes);
};

void RelayRoundTrip(benchmark::State& state)
{
    const auto members = static_cast<size_t>(state.range(0));
    const auto size = static_cast<size_t>(state.range(1));
    RelayMembers relay(members);
    EchoMembers echo(members);
    if (!relay.Ready() || !echo.Ready()) {
        state.SkipWithError("the members did not join");
        return;
    }
    std::vector<double> relayMedians;
    std::vector<double> echoMedians;
    for (auto _ : state) {
        const std::vector<double> echoTrips = echo.RoundTrips(size);
        const std::vector<double> relayTrips = relay.RoundTrips(size);
        if (relayTrips.size() < members * kSamplesPerMember || echoTrips.size() < members * kSamplesPerMember) {
            state.SkipWithError("messages did not come back whole");
            return;
        }
        echoMedians.push_back(Median(echoTrips));
        relayMedians.push_back(Median(relayTrips));
        state.SetIterationTime(relayMedians.back() / 1e6);
    }
    const double relayUs = Median(relayMedians);
    const double echoUs = Median(echoMedians);
    state.counters["relay_us"] = relayUs;
    state.counters["echo_us"] = echoUs;
    state.counters["relay_per_echo"] = relayUs / echoUs;
    state.counters["within_target"] = relayUs <= kTargetRatio * echoUs ? 1 : 0;
}
BENCHMARK(RelayRoundTrip)
    ->ArgNames({"members", "bytes"})
    ->ArgsProduct({{1, 4}, {64, 2048, 32768}})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Four members, each sending a burst of 2 KB messages; counts the deliveries to every member.
void RelayFanOut(benchmark::State& state)
{
    constexpr size_t kMembers = 4;
    const int burst = static_cast<int>(state.range(0));
    Network::RelayLimits unlimited;
    unlimited.messagesPerSecond = unlimited.messageBurst = 1e9;
    unlimited.bytesPerSecond = unlimited.byteBurst = 1e12;
    RelayMembers room(kMembers, unlimited);
    if (!room.Ready()) {
        state.SkipWithError("the clients did not join the relay");
        return;
    }
    const Bytes message(2048, 0x5a);
    int64_t expected = 0;
    for (auto _ : state) {
        for (int i = 0; i < burst; ++i) {
            for (size_t member = 0; member < kMembers; ++member) {
                room.Send(member, message);
            }
        }
        expected += int64_t{burst} * kMembers;
        const bool delivered = room.ServiceUntil([&] {
            for (size_t member = 0; member < kMembers; ++member) {
                if (room.Received(member) < expected) {
                    return false;
                }
            }
            return true;
        });
        if (!delivered) {
            state.SkipWithError("messages were lost");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * burst * static_cast<int64_t>(kMembers * kMembers));
}
BENCHMARK(RelayFanOut)->Arg(1)->Arg(60)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
