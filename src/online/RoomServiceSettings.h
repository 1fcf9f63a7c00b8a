#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Settings.h"

namespace Network {

// Where and as what the online transport meets the room service.
struct RoomServiceSettings {
    std::u16string applicationId = Settings::kRoomServiceApplicationId;
    std::u16string appVersion = Settings::kRoomServiceAppVersion;
    std::u16string nameServer = Settings::kRoomServiceNameServer;
    int32_t regionIndex = Settings::kRoomServiceRegionIndex;
};

// Applies the lines of a room-service file (see Settings::kRoomServiceFile) to `settings`. A line
// that is not understood changes nothing; the result says, one text per such line, why.
std::vector<std::string> ApplyRoomServiceFile(std::string_view text, RoomServiceSettings& settings);

// The built-in settings, changed by the file at `path` when it exists; the problems of its lines,
// or why it cannot be read at all (a folder of that name, a read error), go to standard error.
RoomServiceSettings LoadRoomServiceSettings(const std::string& path = Settings::kRoomServiceFile);

}  // namespace Network
