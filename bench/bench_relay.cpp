// The native relay on 127.0.0.1: the round trip of one message from a client through the relay back
// to that client, and how many messages per second reach every member when four clients send at once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "session/network/NativeClient.h"
#include "session/network/NativeServer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(5);

// A relay on a free loopback port with clients joined to it through a "Network.txt" of its own.
class Room {
public:
    explicit Room(int clients)
        : file_(std::filesystem::temp_directory_path() / ("bench_relay_" + std::to_string(getpid()) + "_Network.txt"))
    {
        server_.Listen(0, "127.0.0.1");
        std::ofstream(file_) << "127.0.0.1\r\n" << server_.Port();
        received_.assign(static_cast<size_t>(clients), 0);
        for (int i = 0; i < clients; ++i) {
            auto client = std::make_unique<Network::NativeClient>(file_.string());
            client->SetReceiveCallback([this, i](const std::vector<uint8_t>&, int32_t) { ++received_[static_cast<size_t>(i)]; });
            client->Connect();
            client->Service();
            client->JoinRoom(u"bench");
            clients_.push_back(std::move(client));
        }
        ready_ = ServiceUntil([&] {
            for (const auto& client : clients_) {
                if (client->MemberIds().size() != clients_.size()) {
                    return false;
                }
            }
            return true;
        });
    }
    ~Room() { std::filesystem::remove(file_); }

    bool Ready() const { return ready_; }
    Network::NativeClient& Client(size_t i) { return *clients_[i]; }
    int64_t Received(size_t i) const { return received_[i]; }

    // Services every client until the condition holds; false after a few seconds without it.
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
    bool ready_ = false;
};

void RelayRoundTrip(benchmark::State& state)
{
    Room room(1);
    if (!room.Ready()) {
        state.SkipWithError("the client did not join the relay");
        return;
    }
    const std::vector<uint8_t> message(static_cast<size_t>(state.range(0)), 0x5a);
    for (auto _ : state) {
        const int64_t before = room.Received(0);
        room.Client(0).Send(message.data(), static_cast<int32_t>(message.size()));
        if (!room.ServiceUntil([&] { return room.Received(0) > before; })) {
            state.SkipWithError("a message did not come back");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(RelayRoundTrip)->Arg(64)->Arg(2048)->Arg(32 * 1024)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Four members, each sending a burst of 2 KB messages; counts the deliveries to every member.
void RelayFanOut(benchmark::State& state)
{
    constexpr int kMembers = 4;
    const int burst = static_cast<int>(state.range(0));
    Room room(kMembers);
    if (!room.Ready()) {
        state.SkipWithError("the clients did not join the relay");
        return;
    }
    const std::vector<uint8_t> message(2048, 0x5a);
    int64_t expected = 0;
    for (auto _ : state) {
        for (int i = 0; i < burst; ++i) {
            for (size_t member = 0; member < kMembers; ++member) {
                room.Client(member).Send(message.data(), static_cast<int32_t>(message.size()));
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
    state.SetItemsProcessed(state.iterations() * burst * kMembers * kMembers);
}
BENCHMARK(RelayFanOut)->Arg(1)->Arg(60)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
