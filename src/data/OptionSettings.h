#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/BinaryWriter.h"

// The player's options, kept in "Config.dat": six int32 values, the version (2) first, then the
// graphics level, the BGM, SE and voice volumes and the manual flag. A version 0 file holds only
// the graphics level, a version 1 file also the volumes.
struct OptionSettings {
    static constexpr int32_t kVersion = 2;
    static constexpr int32_t kMaxVolume = 10;

    int32_t graphicsLevel = 0;  // 0 low, 1 high
    int32_t bgmVolume = kMaxVolume;
    int32_t seVolume = kMaxVolume;
    int32_t voiceVolume = kMaxVolume;
    int32_t manualFlag = 1;  // 0 hidden, 1 shown

    // The settings of the process.
    static OptionSettings& Instance();

    bool operator==(const OptionSettings&) const = default;
};

inline constexpr const char* kConfigFileName = "Config.dat";

// Adopts the fields of a complete option file, each brought into its range; a file cut short
// before a field its version announces changes nothing and gives false.
bool ReadConfig(std::span<const uint8_t> bytes, OptionSettings& settings);
void WriteConfig(RTS::BinaryWriter& writer, const OptionSettings& settings);

// Reads the file. A missing file
// keeps the settings; a damaged or unreadable one keeps them too, is reported on standard error
// and is moved aside to `path` + ".bad", which the player is told (PlayerNotices).
bool LoadConfig(OptionSettings& settings, const std::string& path);
// Replaces the file through a synced temporary one, so a crash or a power loss leaves the old file
// or the new one; a failure is reported on standard error.
bool SaveConfig(const OptionSettings& settings, const std::string& path);

// The process's settings and their file: kConfigFileName in the working directory until start-up
// names the one in the player's data folder. The options screen calls SaveConfig() when the player
// saves the options; a failure is told to the player once, until a save succeeds again. A new path
// saves again after StopSavingConfig.
void SetConfigPath(std::string path);
const std::string& ConfigPath();
// Every later SaveConfig() leaves the file alone: another copy of the game writes the folder.
void StopSavingConfig();
// Reads the file into the process's settings, unless the settings in force are ones the last
// SaveConfig() could not write: those stay in force for the rest of the run (or until a save
// works), since the file holds older ones.
void LoadConfig();
bool SaveConfig();
