// A long run of a hosted room under attack over the real relay on 127.0.0.1: the host (its server
// ticking on its own thread), an honest guest, and hostile connections that speak the relay's
// frames. The hostile side sends random and mutated session and game commands, forged join records
// and messages in others' names, broken frames and floods, and comes and goes during games. The
// honest peers play game after game. Every frame the host must still host, both peers' client
// worlds must play the game the server plays, and memory must stay within its bound.
//
//   soak_hostile_peer [--minutes N] [--messages N] [--seed N] [--max-rss-mb N] [data-dir]
//
// Ends after N minutes (10) or once the hostile side has sent N messages (1000000), whichever
// comes first; exits 0 when nothing went wrong, 1 with the trouble otherwise.
//
// With --chat-flood the hostile side is three members that play along but each send a chat line
// of 512 KiB seven times a second, within the relay's limits; the run then also fails when either
// honest peer's world applies fewer than nine in ten of the host's state batches. It prints the
// memory before the flood and the most it reached.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Settings.h"
#include "session/NetworkCommands.h"
#include "session/network/NativeClient.h"
#include "session/network/NativeServer.h"
#include "session/testing/GameWitness.h"
#include "session/testing/HostedRoom.h"
#include "session/testing/HostileMessages.h"

namespace {

using namespace KwM;
using namespace KwM::Scenes;
using namespace KwM::Scenes::Testing;
using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

constexpr auto kFrame = std::chrono::microseconds(16667);
constexpr int kHostileConnections = 4;
constexpr int kIdleFramesBeforeStart = 60;
constexpr int kChatters = 3;
constexpr double kChatsPerSecond = 7;
constexpr size_t kChatUnits = 256 * 1024;  // 512 KiB of text
// The share of the host's state batches each honest world must apply under a chat flood.
constexpr double kLeastAppliedShare = 0.9;

struct Options {
    double minutes = 10;
    long long messages = 1'000'000;
    uint32_t seed = 24;
    long long maxRssMb = 3072;
    bool chatFlood = false;
    std::string data = KW_DEMO_DATA_DIR;
};

// The host's transport: a member of the soak's relay like any other, whose sent messages the
// witness sees.
class WitnessedHost : public Network::NativeClient {
public:
    WitnessedHost(std::string file, GameWitness& witness) : NativeClient(std::move(file)), witness(witness) {}
    // The relay is the soak's own: the host enters it as a member and hosts the session's room.
    bool HostRoom(const std::u16string& name) override { return JoinRoom(name); }
    int32_t GetHostId() const override { return GetOwnId(); }
    bool Send(const uint8_t* bytes, int32_t count) override
    {
        witness.HostSent(std::span(bytes, static_cast<size_t>(count)));
        return NativeClient::Send(bytes, count);
    }

private:
    GameWitness& witness;
};

long long RssMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long long pages = 0;
    long long resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE) / (1 << 20);
}

// A hostile connection. It learns its member id from the relay's join record and first sends the
// setup an honest peer sends, so that games can start; then it attacks. It reads and drops what the
// relay sends it, except when it stalls on purpose, and comes back as a new member whenever the
// relay drops it or it leaves.
class Hostile {
public:
    Hostile(uint16_t port, std::mt19937& random, bool mayStall = true) : port(port), random(random), mayStall(mayStall)
    {
        Connect();
    }

    // One frame's worth of attack; the number of messages sent.
    long long Act(HostileMessages& messages, HostileMessages::Members members)
    {
        Drain();
        if (!socket.IsOpen() || Chance(1000)) {
            Connect();  // a late join, after a leave or a drop
            return 0;
        }
        if (ownId < 0) return 0;
        Bytes frames;
        if (!setupSent) {
            Append(frames, Frame(Setup()));
            setupSent = true;
        }
        members.self = ownId;
        const int count = Chance(400) ? 900 : 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < count; ++i) Append(frames, Frame(messages.Next(members)));
        if (Chance(50)) Append(frames, Forged());
        if (Chance(2000)) Append(frames, Bytes{0xff, 0xff, 0xff, 0xff});  // a length no frame has
        // What does not fit now is lost and breaks the stream: the relay then drops this member.
        if (socket.SendSome(frames.data(), frames.size()) < 0) socket = Network::NativeSocket();
        return count;
    }

    // A member that plays along but talks too much: its setup, then the chat line when one is
    // given; what the socket does not take now goes out in later frames.
    void Chat(const Bytes* line)
    {
        Drain();
        if (!socket.IsOpen()) {
            Connect();
            return;
        }
        if (ownId < 0) return;
        if (!setupSent) {
            Append(unsent, Frame(Setup()));
            setupSent = true;
        }
        if (line != nullptr) Append(unsent, Frame(*line));
        const ssize_t sent = socket.SendSome(unsent.data(), unsent.size());
        if (sent < 0) {
            socket = Network::NativeSocket();
            return;
        }
        unsent.erase(unsent.begin(), unsent.begin() + sent);
    }

private:
    bool Chance(uint32_t oneIn) { return random() % oneIn == 0; }

    void Connect()
    {
        socket = Network::NativeSocket::Connect("127.0.0.1", port, 1000);
        if (socket.IsOpen()) socket.SetNonBlocking();
        reader = Network::FrameAssembler(Settings::kMaxFrameBytes);
        ownId = -1;
        setupSent = false;
        unsent.clear();
        stalling = mayStall && Chance(20);
    }

    void Drain()
    {
        uint8_t chunk[64 * 1024];
        // A stalling member stops reading once it knows its id.
        while (socket.IsOpen() && !(stalling && ownId >= 0)) {
            const ssize_t received = socket.ReceiveSome(chunk, sizeof chunk);
            if (received < 0) socket = Network::NativeSocket();
            if (received <= 0) return;
            if (ownId >= 0) continue;  // what comes later is read only to be dropped
            reader.Feed(chunk, static_cast<size_t>(received));
            for (std::span<const uint8_t> payload; ownId < 0 && reader.Next(payload);) LearnId(payload);
        }
    }

    void LearnId(std::span<const uint8_t> payload)
    {
        const auto records = Network::ReadNativeCommands(payload.data(), payload.size());
        if (!records) return;
        for (const auto& record : *records) {
            if (record->type == Network::NativeNetworkCommand::kAddClient) {
                ownId = static_cast<const Network::NativeNetworkCommand_AddClient&>(*record).ownId;
            }
        }
    }

    Bytes Setup() const
    {
        auto heroine = MakeReference<NetworkCommand_C2S_SelectPlayer>();
        heroine->memberId = ownId;
        heroine->heroine = 0;
        Bytes message;
        NetworkCommand::WriteList({heroine}, message);
        return message;
    }

    static Bytes Frame(const Bytes& message)
    {
        return Network::MakeFrame(Network::WriteNativeCommands({std::make_shared<Network::NativeNetworkCommand_SendBuffer>(message)}));
    }

    Bytes Forged()
    {
        Network::NativeCommandList records;
        const int32_t id = static_cast<int32_t>(random() % 6);
        if (Chance(2)) {
            records.push_back(std::make_shared<Network::NativeNetworkCommand_AddClient>(id, id, std::vector<int32_t>{id}));
        } else {
            Bytes message;
            NetworkCommand::WriteList({MakeReference<NetworkCommand_S2C_StartGame>()}, message);
            records.push_back(std::make_shared<Network::NativeNetworkCommand_RelayedBuffer>(1, message));
        }
        return Network::MakeFrame(Network::WriteNativeCommands(records));
    }

    static void Append(Bytes& to, const Bytes& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

    uint16_t port;
    std::mt19937& random;
    bool mayStall;
    Bytes unsent;
    Network::NativeSocket socket;
    Network::FrameAssembler reader{Settings::kMaxFrameBytes};
    int32_t ownId = -1;
    bool setupSent = false;
    bool stalling = false;
};

// The state batches a peer's worlds applied over the whole run, one game after another.
struct AppliedBatches {
    int64_t last = 0;
    long long total = 0;

    void See(int64_t applied)
    {
        if (applied < last) last = 0;  // a new game's world
        total += applied - last;
        last = applied;
    }
};

Options Parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--minutes" && hasValue) {
            options.minutes = std::atof(argv[++i]);
        } else if (arg == "--messages" && hasValue) {
            options.messages = std::atoll(argv[++i]);
        } else if (arg == "--seed" && hasValue) {
            options.seed = static_cast<uint32_t>(std::atoll(argv[++i]));
        } else if (arg == "--max-rss-mb" && hasValue) {
            options.maxRssMb = std::atoll(argv[++i]);
        } else if (arg == "--chat-flood") {
            options.chatFlood = true;
        } else {
            options.data = arg;
        }
    }
    return options;
}

std::unique_ptr<SceneGameClient> MakeSession(const std::string& file, GameWitness& witness, bool hosting,
                                             const std::string& data)
{
    SceneGameClient::Settings settings;
    settings.makeTransport = [file, &witness, hosting]() -> std::unique_ptr<Network::Client> {
        if (hosting) return std::make_unique<WitnessedHost>(file, witness);
        return std::make_unique<Network::NativeClient>(file);
    };
    settings.transportMode = Network::NativeClient::kConfiguredRelay;
    return StartDemoSession(std::move(settings), data, witness, hosting);
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = Parse(argc, argv);
    if (!PrepareDemoData(options.data)) {
        std::fprintf(stderr, "soak: no demo data under %s\n", options.data.c_str());
        return 2;
    }
    Network::NativeServer relay;
    if (!relay.Listen(0, "127.0.0.1")) {
        std::fprintf(stderr, "soak: the relay cannot listen\n");
        return 2;
    }
    const auto file = std::filesystem::temp_directory_path() / ("soak_hostile_peer_" + std::to_string(getpid()) + "_Network.txt");
    std::ofstream(file) << "127.0.0.1\r\n" << relay.Port();

    GameWitness witness;
    auto host = MakeSession(file.string(), witness, true, options.data);
    // The guest enters once the host has: the relay's first member hosts.
    for (int i = 0; i < 200 && host->GetState() != kClientInRoom; ++i) {
        host->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    auto guest = MakeSession(file.string(), witness, false, options.data);
    for (int i = 0; i < 200 && guest->GetState() != kClientInRoom; ++i) {
        host->Update();
        guest->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (host->GetState() != kClientInRoom || guest->GetState() != kClientInRoom) {
        std::fprintf(stderr, "soak: the room did not open\n");
        return 2;
    }
    host->SendSelectStage(u'F', (HostedRoom::kFirstStage >> 8) & 0xff, HostedRoom::kFirstStage & 0xff);

    std::mt19937 random(options.seed);
    HostileMessages messages([&random] { return static_cast<uint8_t>(random()); });
    std::vector<std::unique_ptr<Hostile>> hostiles;
    const int hostileCount = options.chatFlood ? kChatters : kHostileConnections;
    for (int i = 0; i < hostileCount; ++i) {
        hostiles.push_back(std::make_unique<Hostile>(relay.Port(), random, !options.chatFlood));
    }
    const Bytes chatLine = [] {
        auto chat = MakeReference<NetworkCommand_C2S_Message>();
        chat->text.assign(kChatUnits, u'x');
        Bytes message;
        NetworkCommand::WriteList({chat}, message);
        return message;
    }();
    long long chats = 0;
    AppliedBatches hostApplied;
    AppliedBatches guestApplied;
    const long long startRss = RssMegabytes();

    const auto begin = Clock::now();
    const auto end = begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.minutes * 60));
    auto nextFrame = begin;
    auto nextReport = begin;
    long long sent = 0;
    long long frames = 0;
    long long mostRss = 0;
    int idleFrames = 0;
    uint8_t hostPhase = 0;
    uint8_t guestPhase = 0;
    std::string trouble;
    while (trouble.empty() && Clock::now() < end && sent < options.messages) {
        if (options.chatFlood) {
            const bool due = chats < std::chrono::duration<double>(Clock::now() - begin).count() * kChatsPerSecond;
            for (auto& hostile : hostiles) hostile->Chat(due ? &chatLine : nullptr);
            chats += due ? 1 : 0;
            sent += due ? hostileCount : 0;
        } else {
            const HostileMessages::Members members{1, 2, -1};
            for (auto& hostile : hostiles) sent += hostile->Act(messages, members);
        }
        host->Update();
        guest->Update();
        PlayAsAPlayer(*host, hostPhase);
        PlayAsAPlayer(*guest, guestPhase);
        const bool idle = host->GetState() == kClientInRoom && guest->GetState() == kClientInRoom && host->GetServer() &&
                          host->GetServer()->GetState() == SceneGameServer::kLobby;
        idleFrames = idle ? idleFrames + 1 : 0;
        if (idleFrames >= kIdleFramesBeforeStart) {
            host->SendStartGame();
            idleFrames = 0;
        }
        ++frames;

        if (host->GetState() == kClientDisconnected || !host->HasServer()) trouble = "the host no longer hosts";
        for (SceneGameClient* peer : {guest.get(), host.get()}) {
            if (const std::string desync = witness.Check(*peer); trouble.empty() && !desync.empty()) {
                trouble = (peer == host.get() ? "host: " : "guest: ") + desync;
            }
        }
        hostApplied.See(host->AppliedServerBatches());
        guestApplied.See(guest->AppliedServerBatches());
        mostRss = std::max(mostRss, RssMegabytes());
        if (trouble.empty() && mostRss > options.maxRssMb) trouble = "memory grew to " + std::to_string(mostRss) + " MB";
        if (Clock::now() >= nextReport) {
            std::printf("soak: %5.1f min, %lld hostile messages, %zu games, %zu builds, %zu batches, %lld MB, %d references\n",
                        std::chrono::duration<double>(Clock::now() - begin).count() / 60, sent, witness.Games(),
                        witness.Builds(), witness.Batches(), RssMegabytes(), ReferenceObject::OutstandingReferences());
            std::fflush(stdout);
            nextReport += std::chrono::seconds(10);
        }
        nextFrame += kFrame;
        std::this_thread::sleep_until(nextFrame);
    }
    if (options.chatFlood) {
        std::printf("soak: chat flood: %lld MB before, at most %lld MB; the host sent %zu batches, its world applied %lld, "
                    "the guest's %lld\n",
                    startRss, mostRss, witness.Batches(), hostApplied.total, guestApplied.total);
        const double least = kLeastAppliedShare * static_cast<double>(witness.Batches());
        if (trouble.empty() && witness.Batches() == 0) trouble = "no game ran";
        if (trouble.empty() && (static_cast<double>(std::min(hostApplied.total, guestApplied.total)) < least)) {
            trouble = "an honest world fell behind the host's state batches";
        }
    }
    guest->Close();
    host->Close();
    relay.Stop();
    std::filesystem::remove(file);
    if (!trouble.empty()) {
        std::fprintf(stderr, "soak: after %lld frames and %lld hostile messages: %s\n", frames, sent, trouble.c_str());
        return 1;
    }
    std::printf("soak: done: %lld frames, %lld hostile messages, %zu games built, %zu batches, at most %lld MB\n", frames,
                sent, witness.Builds(), witness.Batches(), mostRss);
    return 0;
}
