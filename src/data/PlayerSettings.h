#pragma once

#include <cstdint>
#include <string>

// The player's process-wide settings: the name the sessions send to the other members of a room
// (chosen at start-up from the player's name file or account), and the language of the
// conversation scripts and fonts (2: Traditional Chinese, anything else the default set), which
// nothing in the game changes yet, and where the player may point the game at a room service.
struct PlayerSettings {
    // The name of a player who gave none that can be used.
    static constexpr const char16_t* kDefaultName = u"名無しの防衛者";

    std::u16string name = kDefaultName;
    int32_t language = 0;
    // The player's own room-service file, in the player's data folder beside the name file; empty
    // when the game has no such folder.
    std::string roomServiceFile;

    // The settings of the process.
    static PlayerSettings& Instance();
};

// A copy of the process's player name.
std::u16string GetPlayerName();
