// Reliable messages of 1 KB over 127.0.0.1, each echoed by the server end, with the room-service
// client's UDP peer (its own server end on the other side) beside ENet (Debian's libenet, both
// ends) doing the same exchange: the same message bytes, sent reliably on one channel, echoed
// unchanged, every echo checked against what was sent. Both ends run in the benchmark's thread,
// so CPU time counts the work of both. BM_*Burst sends 64 messages at once and counts per
// message; BM_*RoundTrip sends one and waits for its echo. Compare medians of CPU time over
// repetitions; target: the peer within 1.1 x of ENet. BM_BurstCpuPerEnet alternates bursts of
// the two in one thread and times each by the thread's CPU clock, so that load on a shared machine
// falls on both alike: cloud_us and enet_us are the medians per burst, x_enet the median of the
// pairs' ratios.
#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <time.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cloud/common/Logger.h"
#include "cloud/common/SerializerImplementation.h"
#include "cloud/common/ValueObject.h"
#include "cloud/wire/EndpointSocket.h"
#include "cloud/wire/EnetEndpoint.h"
#include "cloud/wire/EnetPeer.h"
#include "cloud/wire/EventData.h"
#include "cloud/wire/Messages.h"
#include "cloud/wire/OperationRequest.h"
#include "cloud/wire/OperationResponse.h"
#include "cloud/wire/WireListener.h"

namespace {

using namespace Cloud;

constexpr size_t kMessageSize = 1024;
constexpr int kBurst = 64;

// One operation request whose message is exactly kMessageSize bytes, and those bytes.
struct Message {
    Message()
    {
        const Common::Logger quiet;
        const auto build = [this, &quiet](int size, Common::Helpers::SerializerImplementation& out) {
            content.resize(static_cast<size_t>(size));
            for (size_t i = 0; i < content.size(); ++i) {
                content[i] = static_cast<uint8_t>(i * 7);
            }
            Wire::Parameters parameters;
            parameters.put(0, Common::ValueObject<unsigned char*>(content.data(), size));
            Wire::OperationRequest made(7, parameters);
            Wire::Internal::Messages::serializeOperation(made, Wire::Internal::MessageType::Operation, nullptr, quiet, out);
            return made;
        };
        Common::Helpers::SerializerImplementation probe;
        build(0, probe);
        Common::Helpers::SerializerImplementation message;
        request.emplace_back(build(static_cast<int>(kMessageSize - probe.getSize()), message));
        bytes.assign(message.getData(), message.getData() + message.getSize());
    }

    std::vector<Wire::OperationRequest> request;
    std::vector<uint8_t> bytes;
    // The byte array the message carries.
    std::vector<uint8_t> content;
};

const Message& message()
{
    static const Message made;
    return made;
}

// Counts the echoes whose content is the one sent.
class EchoCounter : public Wire::WireListener {
public:
    void onOperationResponse(const Wire::OperationResponse&) override {}
    void onStatusChanged(int) override {}
    void onEvent(const Wire::EventData& event) override
    {
        const Common::ValueObject<unsigned char*> content(event.getParameterForCode(0));
        const uint8_t* data = content.getDataAddress();
        const std::vector<uint8_t>& expected = message().content;
        const bool same = data != nullptr && content.getElementCount() == static_cast<int>(expected.size()) &&
                          std::memcmp(data, expected.data(), expected.size()) == 0;
        ++(same ? echoes : wrong);
    }
    void onPingResponse(const Common::JString&, unsigned) override {}
    void debugReturn(int, const Common::JString&) override {}

    int echoes = 0;
    int wrong = 0;
};

// The room-service client's peer and its server end, connected over 127.0.0.1.
class CloudPair {
public:
    CloudPair()
        : endpoint_(Platform::TickClock::system(), [this](const uint8_t* bytes, size_t length) { socket_.send(bytes, length); }),
          peerData_(&counter), peer_(peerData_, logger_)
    {
        // The echo is written into one kept buffer, so the server end allocates nothing for it, as
        // ENet's server end, which sends the received packet back, does not.
        endpoint_.setMessageHandler([this](uint8_t channel, const uint8_t* bytes, size_t length) {
            echo_.assign(bytes, bytes + length);
            echo_[1] = Wire::Internal::MessageType::Event;
            endpoint_.sendReliable(channel, echo_.data(), echo_.size());
        });
        const std::string address = "127.0.0.1:" + std::to_string(socket_.port());
        peer_.connect(Common::JString(address.c_str()), u"bench");
        while (!peer_.isServerTimeAvailable()) {
            pump();
        }
    }

    void send(int count)
    {
        for (int i = 0; i < count; ++i) {
            peer_.opCustom(message().request.front(), true, 0, false);
        }
    }

    void pump()
    {
        peer_.service();
        size_t length = 0;
        while (uint8_t* bytes = socket_.receive(length)) {
            endpoint_.receive(bytes, length);
        }
        endpoint_.service();
    }

    EchoCounter counter;

private:
    Wire::Internal::EndpointSocket socket_;
    std::vector<uint8_t> echo_;
    Wire::Internal::EnetEndpoint endpoint_;
    Common::Logger logger_;
    Wire::PeerData peerData_;
    Wire::Internal::EnetPeer peer_;
};

// ENet's client and server hosts, connected over 127.0.0.1.
class EnetPair {
public:
    EnetPair()
    {
        enet_initialize();
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = 0;
        server_ = enet_host_create(&address, 1, 1, 0, 0);
        client_ = enet_host_create(nullptr, 1, 1, 0, 0);
        ENetAddress serverAddress{};
        enet_address_set_host(&serverAddress, "127.0.0.1");
        serverAddress.port = server_->address.port;
        peer_ = enet_host_connect(client_, &serverAddress, 1, 0);
        while (!connected_) {
            pump();
        }
    }
    ~EnetPair()
    {
        enet_host_destroy(client_);
        enet_host_destroy(server_);
        enet_deinitialize();
    }

    void send(int count)
    {
        for (int i = 0; i < count; ++i) {
            enet_peer_send(peer_, 0, enet_packet_create(message().bytes.data(), message().bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        }
    }

    void pump()
    {
        ENetEvent event;
        while (enet_host_service(client_, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_CONNECT) {
                connected_ = true;
            } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                const bool same = event.packet->dataLength == message().bytes.size() &&
                                  std::memcmp(event.packet->data, message().bytes.data(), message().bytes.size()) == 0;
                ++(same ? echoes : wrong);
                enet_packet_destroy(event.packet);
            }
        }
        while (enet_host_service(server_, &event, 0) > 0) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) {
                enet_peer_send(event.peer, event.channelID, event.packet);
            }
        }
    }

    int echoes = 0;
    int wrong = 0;

private:
    ENetHost* server_ = nullptr;
    ENetHost* client_ = nullptr;
    ENetPeer* peer_ = nullptr;
    bool connected_ = false;
};

int& echoesOf(CloudPair& pair)
{
    return pair.counter.echoes;
}
int& echoesOf(EnetPair& pair)
{
    return pair.echoes;
}
int wrongOf(const CloudPair& pair)
{
    return pair.counter.wrong;
}
int wrongOf(const EnetPair& pair)
{
    return pair.wrong;
}

// Sends `count` messages and waits for their echoes.
template <class Pair>
void echoed(Pair& pair, int count)
{
    const int target = echoesOf(pair) + count;
    pair.send(count);
    while (echoesOf(pair) < target) {
        pair.pump();
    }
}

template <class Pair>
void exchange(benchmark::State& state, int count)
{
    Pair pair;
    int64_t messages = 0;
    for (auto _ : state) {
        echoed(pair, count);
        messages += count;
    }
    if (wrongOf(pair) != 0 || echoesOf(pair) != messages) {
        state.SkipWithError("an echo differs from the message sent");
    }
    state.SetItemsProcessed(messages);
    state.SetBytesProcessed(messages * static_cast<int64_t>(kMessageSize));
}

void BM_CloudPeerBurst(benchmark::State& state)
{
    exchange<CloudPair>(state, kBurst);
}
void BM_EnetBurst(benchmark::State& state)
{
    exchange<EnetPair>(state, kBurst);
}
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Thread CPU seconds of one burst.
template <class Pair>
double burstSeconds(Pair& pair)
{
    const double start = threadCpuSeconds();
    echoed(pair, kBurst);
    return threadCpuSeconds() - start;
}

double median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

void BM_BurstCpuPerEnet(benchmark::State& state)
{
    constexpr int kPairsOfBursts = 201;
    CloudPair cloud;
    EnetPair enet;
    std::vector<double> cloudSeconds, enetSeconds, ratios;
    for (auto _ : state) {
        for (int i = 0; i < kPairsOfBursts; ++i) {
            cloudSeconds.push_back(burstSeconds(cloud));
            enetSeconds.push_back(burstSeconds(enet));
            ratios.push_back(cloudSeconds.back() / enetSeconds.back());
        }
    }
    if (wrongOf(cloud) != 0 || wrongOf(enet) != 0) {
        state.SkipWithError("an echo differs from the message sent");
        return;
    }
    state.counters["cloud_us"] = median(cloudSeconds) * 1e6;
    state.counters["enet_us"] = median(enetSeconds) * 1e6;
    state.counters["x_enet"] = median(ratios);
}

void BM_CloudPeerRoundTrip(benchmark::State& state)
{
    exchange<CloudPair>(state, 1);
}
void BM_EnetRoundTrip(benchmark::State& state)
{
    exchange<EnetPair>(state, 1);
}

}  // namespace

BENCHMARK(BM_CloudPeerBurst);
BENCHMARK(BM_EnetBurst);
BENCHMARK(BM_CloudPeerRoundTrip);
BENCHMARK(BM_EnetRoundTrip);
BENCHMARK(BM_BurstCpuPerEnet)->Iterations(5)->Unit(benchmark::kMillisecond);
