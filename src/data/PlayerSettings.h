#pragma once

#include <cstdint>
#include <string>

// The player's process-wide settings that no file keeps: the name the sessions send to the other
// members of a room, and the language of the conversation scripts and fonts (2: Traditional
// Chinese, anything else the default set). Nothing in the game changes them yet.
struct PlayerSettings {
    std::u16string name = u"名無しの防衛者";
    int32_t language = 0;

    // The settings of the process.
    static PlayerSettings& Instance();
};

// A copy of the process's player name.
std::u16string GetPlayerName();
