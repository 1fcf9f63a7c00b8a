#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Settings.h"

namespace Network {

// The address with Settings::kRoomServiceNameServerPort when it names no port ("mypc", "[::1]").
std::u16string WithNameServerPort(const std::u16string& address);

// Where and as what the online transport meets the room service.
struct RoomServiceSettings {
    std::u16string applicationId = Settings::kRoomServiceApplicationId;
    std::u16string appVersion = Settings::kRoomServiceAppVersion;
    // Always with its port.
    std::u16string nameServer = WithNameServerPort(Settings::kRoomServiceNameServer);
    int32_t regionIndex = Settings::kRoomServiceRegionIndex;
    // 0 reliable UDP, 1 TCP: a network that lets no datagrams through may still carry TCP.
    uint8_t connectionProtocol = 0;
};

// Applies the lines of a room-service file (see Settings::kRoomServiceFile) to `settings`. A line
// that is not understood changes nothing; the result says, one text per such line, why.
std::vector<std::string> ApplyRoomServiceFile(std::string_view text, RoomServiceSettings& settings);

// The built-in settings, changed by each file of `paths` in turn that exists, so that a line of a
// later file wins over the same key in an earlier one; the problems of their lines, or why one
// cannot be read at all (a folder of that name, a read error), go to standard error.
RoomServiceSettings LoadRoomServiceSettings(const std::vector<std::string>& paths);

// The room-service files the game reads, in that order: the one beside the game (in the working
// folder), then the player's own in the player's data folder (PlayerSettings), which thus wins;
// a file named twice is read once.
std::vector<std::string> RoomServiceFiles();

// The settings from the game's room-service files.
RoomServiceSettings LoadRoomServiceSettings();

}  // namespace Network
