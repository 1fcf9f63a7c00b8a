#pragma once

#include <cstdlib>
#include <functional>
#include <string>

// The folder part of a path: everything before its last '/' or '\'. A path without a separator
// gives the empty text, which leaves the working directory as it is.
std::string GetExecutableDirectory(const std::string& path);

// The path of the running program (empty when the system does not tell).
std::string ExecutablePath();

// Where the data packages and the engine core are, found from the executable's folder: beside it
// in a build tree, or, in an installed game, in the data and private library folders that the
// install layout puts at fixed places relative to the executable.
struct GameFiles {
    std::string folder;       // holds "Data.pack" and "Data01.pack"
    std::string coreLibrary;  // the engine core's path; empty: beside the executable
};
GameFiles LocateGameFiles(const std::string& executableDirectory);

// The name of the game's folder among the user's data folders.
inline constexpr const char* kUserDataFolderName = "isodefence";

// Reads one environment variable; null when it is not set.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// Where the player's own files belong: "$XDG_DATA_HOME/isodefence", or "$HOME/.local/share/isodefence"
// when XDG_DATA_HOME is unset, empty or relative (relative ones are to be ignored). Empty when
// neither variable gives an absolute folder.
std::string UserDataFolder(const EnvironmentLookup& lookup);

// The file in which a player may write the name to go by in rooms (its first line).
inline constexpr const char* kPlayerNameFileName = "PlayerName.txt";

// The save file, the option file, the player's name file and the player's room-service file.
struct UserFilePaths {
    std::string save;
    std::string config;
    std::string playerName;
    std::string roomService;
};

// The save, option, name and room-service files in `folder`.
UserFilePaths UserFilesIn(const std::string& folder);

// The save, option, name and room-service files in the user's data folder, which is made (readable by the user alone)
// on the first run, so that cleaning or replacing the game's folder never takes a player's progress.
// When that folder cannot be found or made, the reason goes to standard error and the files stay
// in the working directory, the game's folder; the player is told so (PlayerNotices), with both
// folders named.
UserFilePaths ChooseUserFilePaths(const EnvironmentLookup& lookup = [](const char* name) { return std::getenv(name); });
