#pragma once

#include <string>

// The folder part of a path: everything before its last '/' or '\'. A path without a separator
// gives the empty text, which leaves the working directory as it is.
std::string GetExecutableDirectory(const std::string& path);

// The path of the running program (empty when the system does not tell).
std::string ExecutablePath();

// Where the save file lives, relative to the working directory: beside a launcher one folder up
// ("../SaveData.dat") when "../Launcher.exe" can be opened for reading, else "SaveData.dat". The
// launcher is only probed, never started.
std::string ChooseSaveFilePath();
