#pragma once

#include <cstdint>
#include <string>

namespace Network {

// One room as a transport lists it for the online lounge. The fields come from the room's full
// name; the native transport lists no rooms.
struct RoomInfo {
    std::u16string name;
    std::u16string applicationKey;
    std::u16string versionKey;
    std::u16string roomId;  // the random id, in decimal
    std::u16string passwordHash;  // empty for a room without a password
    bool open = false;
    int32_t playerCount = 0;
    int32_t loungeState = 0;  // 0 joinable, 1 full, 2 closed or playing, 3 other version
};

}  // namespace Network
