// Room names as any lobby member may choose them, read into the online room list and arranged
// for the lounge: each line is one listed room, its first byte the open flag (bit 0) and player
// count (the rest), then the full name in UTF-8. Every listed room is this game's, its states
// are in order, and the fields read from a name are pieces of that name.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "cloud/common/Hashtable.h"
#include "cloud/common/JString.h"
#include "cloud/matchmaking/Codes.h"
#include "cloud/matchmaking/Properties.h"
#include "online/CloudRoomList.h"
#include "online/LoungeRoomList.h"

using Cloud::Common::Hashtable;
using Cloud::Common::JString;
using Cloud::Matchmaking::makeByteObject;
using Cloud::Matchmaking::Room;
namespace RoomProperty = Cloud::Matchmaking::RoomProperty;

namespace {

std::unique_ptr<Room> MakeRoom(std::string_view line)
{
    const uint8_t flags = line.empty() ? 0 : static_cast<uint8_t>(line.front());
    Hashtable properties;
    properties.put(makeByteObject(RoomProperty::IsOpen), Cloud::Common::ValueObject<bool>((flags & 1) != 0));
    properties.put(makeByteObject(RoomProperty::PlayerCount), makeByteObject(flags >> 1));
    const std::string_view name = line.empty() ? line : line.substr(1);
    return std::make_unique<Room>(JString::fromUTF8(name.data(), name.size()), properties);
}

void RequirePieceOf(const std::u16string& field, std::u16string_view fullName)
{
    if (field.find(u',') != std::u16string::npos || fullName.find(field) == std::u16string_view::npos) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<std::unique_ptr<Room>> owned;
    Cloud::Common::JVector<Room*> serviceRooms;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        owned.push_back(MakeRoom(text.substr(start, end - start)));
        serviceRooms.addElement(owned.back().get());
        start = end + 1;
    }

    Network::CloudRoomList list;
    list.Rebuild(serviceRooms);
    if (list.Rooms().size() != owned.size()) std::abort();
    for (size_t i = 0; i < owned.size(); ++i) {
        const JString& name = owned[i]->getName();
        const std::u16string_view fullName(name.cstr(), name.length());
        const Network::RoomInfo& room = list.Rooms()[i];
        for (const std::u16string* field : {&room.applicationKey, &room.versionKey, &room.roomId, &room.passwordHash}) {
            RequirePieceOf(*field, fullName);
        }
        if (room.name.size() > fullName.size()) std::abort();
    }

    std::vector<Network::RoomInfo> lounge = list.Rooms();
    KwM::Scenes::ArrangeLoungeRooms(lounge);
    for (const Network::RoomInfo& room : lounge) {
        if (room.applicationKey != KwM::Scenes::kRoomApplicationKey || room.loungeState < 0 || room.loungeState > 3) {
            std::abort();
        }
    }
    const bool sorted = std::is_sorted(lounge.begin(), lounge.end(),
                                       [](const auto& a, const auto& b) { return a.loungeState < b.loungeState; });
    if (!sorted) std::abort();
    return 0;
}
