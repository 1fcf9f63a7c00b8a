#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/BinaryWriter.h"
#include "data/FileBytes.h"
#include "data/ParameterFile.h"
#include "data/PlayerNotices.h"
#include "data/StartupDataFiles.h"

// Helpers shared by the game-data tests: the generated demo data and files in a scratch folder.
namespace GameDataTest {

inline std::filesystem::path DemoPath(const std::string& relative) { return std::filesystem::path(KW_DEMO_DATA_DIR) / relative; }

inline std::vector<uint8_t> DemoFile(const std::string& relative)
{
    auto bytes = ReadFileBytes(DemoPath(relative).string());
    EXPECT_TRUE(bytes) << relative << " was not generated";
    return bytes.value_or(std::vector<uint8_t>{});
}

// Reads start-up files from the generated data tree, as the packages will give them.
inline DataFileLoader DemoLoader()
{
    return [](const std::string& path) { return ReadFileBytes(DemoPath(path).string()); };
}

// The id of a process that has ended, which names no process now: what a run killed while saving
// left in the names of its temporary files, or a copy in another process namespace writes under.
inline pid_t EndedProcess()
{
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    EXPECT_GT(child, 0);
    waitpid(child, nullptr, 0);
    return child;
}

inline std::vector<uint8_t> ParameterBytes(const std::vector<ParameterFile::Entry>& entries)
{
    RTS::BinaryWriter writer;
    ParameterFile::Write(writer, entries);
    return writer.Data();
}

// Every notice waiting for the player, taken off the list.
inline std::vector<std::u16string> TakeNotices()
{
    std::vector<std::u16string> notices;
    while (auto notice = PlayerNotices::TakeNext()) {
        notices.push_back(std::move(*notice));
    }
    return notices;
}

// A fresh folder for the test's files, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder()
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                ("gamedata_" + std::string(test->test_suite_name()) + "_" + test->name() + "_" +
                 std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path_); }

    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }
    bool Exists(const std::string& name) const { return std::filesystem::exists(path_ / name); }

private:
    std::filesystem::path path_;
};

}  // namespace GameDataTest
