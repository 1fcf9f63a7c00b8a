/*
 * Finds the program's folder and its save file.
 */
#include "app/shell/StartupPaths.h"

#include <filesystem>
#include <fstream>

std::string GetExecutableDirectory(const std::string& path)
{
    const size_t separator = path.find_last_of("/\\");
    // "/opt/game/run" gives "/opt/game"; "/run" gives the empty text, as its separator is at index
    // 0.
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

std::string ExecutablePath()
{
    std::error_code error;
    // The error_code overload reports failure without throwing.
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string ChooseSaveFilePath()
{
    const std::ifstream launcher("../Launcher.exe", std::ios::binary);
    return launcher.is_open() ? "../SaveData.dat" : "SaveData.dat";
}
