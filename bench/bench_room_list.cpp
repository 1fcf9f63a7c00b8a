// The lounge's room list at each list from the room service: the transport reads every room's
// name into a record, then the lounge filters, classifies and sorts its copy. The counter
// frame_share is one such pass as a share of the 16.67 ms frame (the aim: under 1 ms, a share
// of 0.06, at 1,000 rooms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "cloud/common/Hashtable.h"
#include "cloud/matchmaking/Codes.h"
#include "cloud/matchmaking/Properties.h"
#include "online/CloudRoomList.h"
#include "online/LoungeRoomList.h"
#include "session/network/RoomName.h"

namespace {

using Cloud::Matchmaking::makeByteObject;
using Cloud::Matchmaking::Room;
namespace RoomProperty = Cloud::Matchmaking::RoomProperty;

constexpr double kFrameSeconds = 1.0 / 60.0;

// A lobby of this game's rooms in every state, with some of other games and versions among them.
std::vector<std::unique_ptr<Room>> MakeLobby(int count)
{
    const std::u16string hash = Network::HashRoomPassword(u"password");
    std::vector<std::unique_ptr<Room>> rooms;
    for (int i = 0; i < count; ++i) {
        std::u16string id = u"Room ";
        id.push_back(static_cast<char16_t>(u'A' + i % 26));
        const char16_t* app = i % 10 == 9 ? u"OTHER_GAME" : u"KELVO_PC";
        const char16_t* version = i % 7 == 6 ? u"5014" : u"5015";
        const std::u16string full = Network::MakeRoomName(id, app, version, i % 3 == 0 ? std::optional(hash) : std::nullopt);
        Cloud::Common::Hashtable properties;
        properties.put(makeByteObject(RoomProperty::IsOpen), Cloud::Common::ValueObject<bool>(i % 4 != 3));
        properties.put(makeByteObject(RoomProperty::PlayerCount), makeByteObject(static_cast<uint8_t>(1 + i % 2)));
        rooms.push_back(std::make_unique<Room>(Cloud::Common::JString(full.c_str()), properties));
    }
    return rooms;
}

void BM_RoomList(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<std::unique_ptr<Room>> owned = MakeLobby(count);
    Cloud::Common::JVector<Room*> serviceRooms;
    for (const auto& room : owned) serviceRooms.addElement(room.get());

    Network::CloudRoomList list;
    size_t listed = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        list.Rebuild(serviceRooms);
        std::vector<Network::RoomInfo> lounge = list.Rooms();
        KwM::Scenes::ArrangeLoungeRooms(lounge);
        listed = lounge.size();
        benchmark::DoNotOptimize(lounge.data());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (listed != static_cast<size_t>(count - count / 10)) {
        state.SkipWithError("the lounge listed the wrong rooms");
    }
    state.counters["frame_share"] = seconds / static_cast<double>(state.iterations()) / kFrameSeconds;
}

}  // namespace

BENCHMARK(BM_RoomList)->Arg(10)->Arg(100)->Arg(1000)->UseRealTime();
