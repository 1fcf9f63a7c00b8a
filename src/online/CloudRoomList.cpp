/*
 * Reads each service room's name, open flag and player count into a record of its own.
 */
#include "online/CloudRoomList.h"

#include <string_view>

#include "online/RoomNameFields.h"

namespace Network {

void CloudRoomList::Rebuild(const Cloud::Common::JVector<Cloud::Matchmaking::Room*>& serviceRooms)
{
    // Ends references and iterators into the previous list, so callers of Rooms() must not keep
    // them across a rebuild.
    rooms_.clear();
    rooms_.reserve(serviceRooms.getSize());
    for (unsigned i = 0; i < serviceRooms.getSize(); ++i) {
        const Cloud::Matchmaking::Room* room = serviceRooms[i];
        const Cloud::Common::JString& name = room->getName();
        rooms_.push_back(ReadRoomInfo(std::u16string_view(name.cstr(), name.length()), room->getIsOpen(),
                                      room->getPlayerCount()));
    }
}

}  // namespace Network
