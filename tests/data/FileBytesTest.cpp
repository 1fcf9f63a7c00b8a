#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GameDataFiles.h"
#include "data/FileBytes.h"

using namespace GameDataTest;

namespace {

using Status = FileContent::Status;

TEST(FileBytes, ReadingNeverThrowsAndTellsMissingFromUnreadable)
{
    ScratchFolder folder;
    std::ofstream(folder.File("plain")) << "abc";
    std::ofstream(folder.File("empty"));
    std::filesystem::create_directories(folder.File("folder/inside"));
    std::ofstream(folder.File("huge"));
    std::filesystem::resize_file(folder.File("huge"), kMaxKeptFileBytes + 1);  // sparse: costs no disk

    const struct {
        std::string path;
        Status status;
        const char* problem;
    } cases[] = {
        {folder.File("plain"), Status::Read, ""},
        {folder.File("empty"), Status::Read, ""},
        {folder.File("missing"), Status::Missing, ""},
        {folder.File("plain/below"), Status::Missing, ""},
        {folder.File("folder"), Status::Unreadable, "it is a folder"},
        {"/proc/self/mem", Status::Unreadable, "Input/output error"},  // a read that fails
        {folder.File("huge"), Status::Unreadable, "more than the game ever writes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto content = ReadFile(c.path);
        EXPECT_EQ(content.status, c.status);
        EXPECT_NE(content.problem.find(c.problem), std::string::npos) << content.problem;
        EXPECT_EQ(ReadFileBytes(c.path).has_value(), c.status == Status::Read);
    }
    EXPECT_EQ(ReadFile(folder.File("plain")).bytes, (std::vector<uint8_t>{'a', 'b', 'c'}));
}

TEST(FileBytes, ReplacingAFolderFailsAndLeavesNoTemporaryFile)
{
    ScratchFolder folder;
    std::filesystem::create_directories(folder.File("Config.dat/inside"));
    std::string problem;
    EXPECT_FALSE(ReplaceFile(folder.File("Config.dat"), std::vector<uint8_t>{1, 2}, problem));
    EXPECT_FALSE(problem.empty());
    EXPECT_FALSE(folder.Exists("Config.dat.tmp"));
    EXPECT_TRUE(folder.Exists("Config.dat/inside"));

    EXPECT_TRUE(ReplaceFile(folder.File("Other.dat"), std::vector<uint8_t>{1, 2}, problem)) << problem;
    EXPECT_EQ(ReadFileBytes(folder.File("Other.dat")), (std::vector<uint8_t>{1, 2}));
}

}  // namespace
