#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/Engine.h"

// Helpers shared by the shell's tests: the headless engine core and scratch game folders.
namespace ShellTest {

inline const std::filesystem::path kGameDir = KW_GAME_DIR;
inline const std::string kCoreLibrary = (kGameDir / "libEngine_core.so").string();

// Engine options of the headless core, which records draws and sounds instead of showing them.
inline eng::InitOptions HeadlessOptions()
{
    eng::InitOptions options;
    options.deviceKind = static_cast<int32_t>(eng::core::DeviceKind::Headless);
    options.waitVSync = 0;
    return options;
}

// A fresh folder under the system's temporary folder, removed with everything in it at the end;
// the working directory is put back too, since the shell changes it.
class ScratchFolder {
public:
    ScratchFolder()
        : previous_(std::filesystem::current_path()),
          path_(std::filesystem::temp_directory_path() /
                ("shell_test_" + std::to_string(getpid()) + "_" + std::to_string(counter_++)))
    {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder()
    {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(path_);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    inline static int counter_ = 0;
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

// Links the generated package into the folder.
inline void LinkPackage(const std::filesystem::path& folder, const char* name)
{
    std::filesystem::create_symlink(kGameDir / name, folder / name);
}

}  // namespace ShellTest
