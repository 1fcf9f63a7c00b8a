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
#include <benchmark/benchmark.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "cloud/common/UTF8String.h"
#include "cloud/common/ValueObject.h"
#include "cloud/wire/BigEndian.h"
#include "cloud/wire/Messages.h"
#include "roomserver/RoomService.h"
#include "session/network/NativeSocket.h"
#include "RoomRequest.h"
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

    std::unique_ptr<RawClient> Connected(Role role)
    {
        auto client = makeClient(ClientLink::Transport::Tcp);
        client->connect(service.address(role, ClientLink::Transport::Tcp));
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
    std::unique_ptr<RawClient> InRoom(const std::u16string& room)
    {
        const JString secret = Secret();
        auto client = Connected(Role::Game);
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
    // frames and then reads whatever comes, only to drop it, on a thread of its own.
    class RawMember {
    public:
        RawMember(Run& run, Role role, const std::vector<OperationRequest>& requests)
        {
            frames = Frame({0xF3});  // the init request; the service answers any first message
            Append(frames, Request(230, {{221, ValueObject<JString>(run.Secret())}}));
            for (const OperationRequest& request : requests) Append(frames, request);
            const std::string address = run.service.address(role, ClientLink::Transport::Tcp);
            socket = Network::NativeSocket::Connect("127.0.0.1", static_cast<uint16_t>(std::stoi(address.substr(address.find(':') + 1))), 1000);
            reading = std::jthread([this] {
                socket.Send(frames);
                sent = true;
                uint8_t chunk[1 << 16];
                while (socket.Receive(chunk, sizeof chunk) > 0) {
                }
            });
        }
        ~RawMember() { socket.Shutdown(); }

        std::atomic<bool> sent{false};

    private:
        Bytes frames;
        Network::NativeSocket socket;
        std::jthread reading;  // last: joined before the socket closes
    };

    static Bytes Frame(const Bytes& message)
    {
        Bytes frame{0xFB, 0, 0, 0, 0, 0, 1};
        Cloud::Wire::Internal::BigEndian::write32(frame.data() + 1, static_cast<uint32_t>(frame.size() + message.size()));
        frame.insert(frame.end(), message.begin(), message.end());
        return frame;
    }

    static void Append(Bytes& frames, const OperationRequest& request)
    {
        static const Cloud::Common::Logger logger;
        Cloud::Common::Helpers::SerializerImplementation message;
        Cloud::Wire::Internal::Messages::serializeOperation(request, Cloud::Wire::Internal::MessageType::Operation, nullptr, logger, message);
        const Bytes frame = Frame(Bytes(message.getData(), message.getData() + message.getSize()));
        frames.insert(frames.end(), frame.begin(), frame.end());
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
        const std::vector<unsigned char> content(kEventBytes, 0x5a);
        std::vector<OperationRequest> flood{join.front()};
        flood.resize(static_cast<size_t>(state.range(0)) + 1,
                     Request(253, {{244, ValueObject<unsigned char>(1)},
                                   {246, ValueObject<unsigned char>(1)},
                                   {245, ValueObject<const unsigned char*>(content.data(), static_cast<int>(content.size()))}}));
        run.Measure(state, Role::Game, flood);
    }
}

BENCHMARK(PropertyFlood)->Arg(30000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LobbyFlood)->Arg(3000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EventFlood)->Arg(40)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
