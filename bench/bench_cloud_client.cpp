// The game's room-service client library fed what a hostile or broken service may send, and one
// large legal message in a full room of the local service.
//
// JoinEvents/N: a client in a room for two hears N Join events, each of a new player with a name;
// the time of the last 10,000 (last_10k_ms), the players the room keeps (players_kept) and how
// much the process's resident memory grew (rss_growth_mb, measured once the pools and the heap
// gave back what was free, so that it is what the client holds; run each row in a process of its
// own, since a row after another may take memory that one gave back).
// RoomListUpdates/U: a client in the lobby hears U room-list updates of 5,000 new rooms each; the
// time of the last update (last_update_ms), the rooms kept (rooms_kept) and the memory's growth.
// LargeTable/M: M clients of the library meet in one room of the local service (on its own
// thread, over reliable UDP, each serviced every millisecond as a busy client is) and one of them
// sets a 1 MB table of its player's properties, a legal one; five rounds, each in a new service.
// kept: the rounds in which the sender kept its connection; delivered: those in which every other
// member had the table within a minute, and delivered_s the median time it took them.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "MachineLoad.h"
#include "cloud/common/MemoryManagement.h"
#include "cloud/common/TypeCode.h"
#include "cloud/common/ValueObject.h"
#include "cloud/matchmaking/Client.h"
#include "cloud/matchmaking/Properties.h"
#include "cloud/matchmaking/testing/QuietListener.h"
#include "cloud/matchmaking/testing/ScriptedConnection.h"
#include "cloud/matchmaking/testing/ScriptedJourney.h"
#include "cloud/wire/EventData.h"
#include "roomserver/RoomService.h"

namespace {

using Cloud::Common::Hashtable;
using Cloud::Common::JString;
using Cloud::Common::JVector;
using Cloud::Common::Object;
using Cloud::Common::ValueObject;
using Cloud::Matchmaking::Client;
using Clock = std::chrono::steady_clock;
namespace MM = Cloud::Matchmaking;
namespace P = Cloud::Matchmaking::ParameterCode;

// Hears everything and keeps only how many tables of players' properties arrived.
class Quiet : public MM::Testing::QuietListener {
public:
    void OnPlayerPropertiesChanged(int, const Hashtable&) override { ++tables; }

    int tables = 0;
};

// The process's resident memory once the library's pools and the heap have given back what is no
// longer in use: what the client holds, beside what the program held before.
double ResidentMb()
{
    Cloud::Common::MemoryManagement::trim();
    malloc_trim(0);
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    }
    return 0;
}

// A client of the library over a scripted connection: the benchmark plays the service.
struct ScriptedMember {
    ScriptedMember()
        : client(listener, u"1234-5678", u"0.9", 0, true, MM::RegionSelectionMode::SELECT,
                 [](Cloud::Wire::WireListener&, uint8_t) {
                     return MM::PeerConnectionPtr(
                         Cloud::Common::MemoryManagement::allocate<MM::Testing::ScriptedConnection>());
                 })
    {}
    Quiet listener;
    Client client;
};

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void JoinEvents(benchmark::State& state)
{
    constexpr int kTail = 10000;
    const int events = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ScriptedMember member;
        MM::Testing::walkToLobby(member.client);
        member.client.opCreateRoom(u"Room", MM::RoomOptions().setMaxPlayers(2));
        JVector<int> first;
        first.addElement(1);
        MM::Testing::walkIntoRoom(member.client, 1, first);
        const double rssBefore = ResidentMb();
        Hashtable properties;
        properties.put(MM::makeByteObject(MM::PlayerProperty::PlayerName), ValueObject<JString>(JString(u"guest")));
        Clock::time_point tailStart = Clock::now();
        for (int i = 0; i < events; ++i) {
            if (i == events - kTail) tailStart = Clock::now();
            const int numbers[] = {1, i + 2};
            Cloud::Wire::Parameters parameters;
            parameters.put(P::PlayerNumber, ValueObject<int>(i + 2));
            parameters.put(P::PlayerProperties, ValueObject<Hashtable>(properties));
            parameters.put(P::ActorList, MM::makeIntArray(numbers, 2));
            member.client.onEvent(Cloud::Wire::EventData(MM::EventCode::Join, parameters));
        }
        state.SetIterationTime(MillisecondsSince(tailStart) / 1000);
        state.counters["events"] = events;
        state.counters["last_10k_ms"] = MillisecondsSince(tailStart);
        state.counters["players_kept"] = member.client.getCurrentlyJoinedRoom().getPlayers().getSize();
        state.counters["rss_growth_mb"] = ResidentMb() - rssBefore;
        state.counters["load_1m"] = bench::LoadAverage();
    }
}

void RoomListUpdates(benchmark::State& state)
{
    constexpr int kRoomsPerUpdate = 5000;
    const int updates = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ScriptedMember member;
        MM::Testing::walkToLobby(member.client);
        const double rssBefore = ResidentMb();
        Hashtable properties;
        properties.put(MM::makeByteObject(MM::RoomProperty::MaxPlayers), MM::makeByteObject(2));
        properties.put(MM::makeByteObject(MM::RoomProperty::PlayerCount), MM::makeByteObject(1));
        double lastMs = 0;
        for (int u = 0; u < updates; ++u) {
            Hashtable rooms;
            rooms.ensureCapacity(kRoomsPerUpdate);
            for (int i = 0; i < kRoomsPerUpdate; ++i) {
                rooms.putNew(ValueObject<JString>((JString(u"room-") += u) += (JString(u"-") += i)),
                             ValueObject<Hashtable>(properties));
            }
            Cloud::Wire::Parameters parameters;
            parameters.put(P::GameList, ValueObject<Hashtable>(rooms));
            const Cloud::Wire::EventData event(MM::EventCode::RoomListUpdate, parameters);
            const auto start = Clock::now();
            member.client.onEvent(event);
            lastMs = MillisecondsSince(start);
        }
        state.SetIterationTime(lastMs / 1000);
        state.counters["rooms_sent"] = updates * kRoomsPerUpdate;
        state.counters["last_update_ms"] = lastMs;
        state.counters["rooms_kept"] = member.client.getRoomList().getSize();
        state.counters["rss_growth_mb"] = ResidentMb() - rssBefore;
        state.counters["load_1m"] = bench::LoadAverage();
    }
}

// A member of the local service's room over the library's real peer; the sixth region, as the
// game takes it.
struct ServiceMember : Quiet {
    ServiceMember()
        : client(*this, u"0c4f7a6e-1b2d-4c8e-9f00-123456789abc", u"0.9", 0, true, MM::RegionSelectionMode::SELECT)
    {}
    void OnAvailableRegions(const JVector<JString>& regions, const JVector<JString>&) override
    {
        client.selectRegion(regions[5]);
    }
    Client client;
};

struct Round {
    bool kept = false;
    // Until every other member had the table; negative when it did not arrive within a minute.
    double seconds = -1;
};

// One round: the members meet in a new service and the first sets the table.
Round LargeTableRound(int members)
{
    namespace S = MM::ClientState;
    RoomServer::RoomService service;
    service.start();
    const JString nameServer(
        service.address(RoomServer::RoomService::Role::Name, RoomServer::ClientLink::Transport::Udp).c_str());
    std::vector<std::unique_ptr<ServiceMember>> room;
    for (int i = 0; i < members; ++i) room.push_back(std::make_unique<ServiceMember>());
    const auto serviceUntil = [&room](const std::function<bool()>& done, std::chrono::seconds patience) {
        const auto deadline = Clock::now() + patience;
        while (!done() && Clock::now() < deadline) {
            for (auto& member : room) member->client.service();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    const auto allIn = [&room](int state) {
        return [&room, state] {
            return std::all_of(room.begin(), room.end(),
                               [state](const auto& m) { return m->client.getState() == state; });
        };
    };
    for (auto& member : room) member->client.connect(MM::AuthenticationValues(), u"P", nameServer);
    serviceUntil(allIn(S::InLobby), std::chrono::seconds(20));
    room[0]->client.opCreateRoom(u"Big", MM::RoomOptions().setMaxPlayers(static_cast<uint8_t>(members)));
    serviceUntil([&room] { return room[0]->client.getState() == S::InRoom; }, std::chrono::seconds(10));
    for (int i = 1; i < members; ++i) room[i]->client.opJoinRoom(u"Big");
    Round round;
    if (!serviceUntil(allIn(S::InRoom), std::chrono::seconds(20))) return round;

    constexpr int kTableBytes = 1000 * 1000;
    const std::vector<uint8_t> bytes(kTableBytes, 0x5a);
    const int sizes[] = {kTableBytes};
    Object blob;
    blob.setData(bytes.data(), Cloud::Common::TypeCode::BYTE, 0, 1, sizes, true);
    Hashtable table;
    table.put(ValueObject<JString>(u"blob"), blob);
    Client& sender = room[0]->client;
    const auto start = Clock::now();
    sender.opSetPropertiesOfPlayer(sender.getLocalPlayer().getNumber(), table);
    const auto heardByAll = [&room] {
        return std::all_of(room.begin() + 1, room.end(), [](const auto& m) { return m->tables > 0; });
    };
    serviceUntil([&] { return heardByAll() || sender.getState() != S::InRoom; }, std::chrono::seconds(60));
    round.kept = sender.getState() == S::InRoom;
    if (heardByAll()) round.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    service.stop();
    return round;
}

void LargeTable(benchmark::State& state)
{
    constexpr int kRounds = 5;
    const int members = static_cast<int>(state.range(0));
    for (auto _ : state) {
        int kept = 0;
        std::vector<double> delivered;
        for (int i = 0; i < kRounds; ++i) {
            const Round round = LargeTableRound(members);
            kept += round.kept ? 1 : 0;
            if (round.seconds >= 0) delivered.push_back(round.seconds);
        }
        std::sort(delivered.begin(), delivered.end());
        state.SetIterationTime(1);
        state.counters["rounds"] = kRounds;
        state.counters["kept"] = kept;
        state.counters["delivered"] = static_cast<double>(delivered.size());
        state.counters["delivered_s"] = delivered.empty() ? 0 : delivered[delivered.size() / 2];
        state.counters["load_1m"] = bench::LoadAverage();
    }
}

}  // namespace

BENCHMARK(JoinEvents)
    ->Arg(20000)
    ->Arg(40000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(RoomListUpdates)->Arg(4)->Arg(8)->Arg(17)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LargeTable)->Arg(2)->Arg(16)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
