#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameDataFiles.h"
#include "data/DataFolderLock.h"
#include "data/OptionSettings.h"

using namespace GameDataTest;

namespace {

OptionSettings Settings(int32_t graphics, int32_t bgm, int32_t se, int32_t voice, int32_t manual)
{
    return {graphics, bgm, se, voice, manual};
}

struct ConfigCase {
    const char* fixture;
    bool read;
    OptionSettings expected;  // starting from {0, 9, 9, 9, 1}
};

class ConfigFixture : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigFixture, ReadsTheFieldsOfItsVersion)
{
    auto settings = Settings(0, 9, 9, 9, 1);
    EXPECT_EQ(ReadConfig(DemoFile(std::string("Fixtures/Config/") + GetParam().fixture + ".dat"), settings),
              GetParam().read);
    EXPECT_EQ(settings, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ConfigFixture,
                         ::testing::Values(ConfigCase{"default", true, Settings(0, 10, 10, 10, 1)},
                                           ConfigCase{"custom", true, Settings(1, 7, 5, 3, 0)},
                                           ConfigCase{"version0", true, Settings(1, 9, 9, 9, 1)},
                                           ConfigCase{"version1", true, Settings(1, 8, 6, 4, 1)},
                                           ConfigCase{"out-of-range", true, Settings(1, 10, 0, 10, 1)},
                                           ConfigCase{"short", false, Settings(0, 9, 9, 9, 1)}),
                         [](const auto& info) {
                             std::string name = info.param.fixture;
                             std::erase(name, '-');
                             return name;
                         });

TEST(OptionSettings, EmptyFileChangesNothing)
{
    auto settings = Settings(1, 3, 3, 3, 0);
    EXPECT_FALSE(ReadConfig({}, settings));
    EXPECT_EQ(settings, Settings(1, 3, 3, 3, 0));
}

TEST(OptionSettings, WritesSixIntegersAndReadsThemBack)
{
    ScratchFolder folder;
    const auto path = folder.File("Config.dat");
    ASSERT_TRUE(SaveConfig(Settings(1, 4, 6, 8, 0), path));
    EXPECT_EQ(ReadFileBytes(path), (std::vector<uint8_t>{2, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0,
                                                         6, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0}));
    OptionSettings settings;
    EXPECT_TRUE(LoadConfig(settings, path));
    EXPECT_EQ(settings, Settings(1, 4, 6, 8, 0));
    EXPECT_FALSE(folder.Exists("Config.dat.tmp"));
}

TEST(OptionSettings, MissingFileKeepsTheSettings)
{
    ScratchFolder folder;
    auto settings = Settings(1, 2, 3, 4, 0);
    EXPECT_FALSE(LoadConfig(settings, folder.File("Config.dat")));
    EXPECT_EQ(settings, Settings(1, 2, 3, 4, 0));
}

// Like the save: a stale temporary file goes under the lock, an unreadable file is moved aside without throwing
// and the options can then be saved.
TEST(OptionSettings, StaleTemporaryGoesAndUnreadableFileIsMovedAside)
{
    TakeNotices();  // left by earlier tests of the process
    ScratchFolder folder;
    const auto path = folder.File("Config.dat");
    ASSERT_TRUE(SaveConfig(Settings(1, 4, 6, 8, 0), path));
    std::ofstream(path + ".tmp") << "cut off";
    const DataFolderLock lock(folder.Path().string());
    EXPECT_EQ(lock.RemoveStaleTemporaries("Config.dat"), std::vector<std::string>{path + ".tmp"});
    OptionSettings settings;
    EXPECT_TRUE(LoadConfig(settings, path));
    EXPECT_EQ(settings, Settings(1, 4, 6, 8, 0));

    std::filesystem::remove(path);
    std::filesystem::create_directories(path + "/inside");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadConfig(settings, path));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be read (it is a folder)"), std::string::npos);
    EXPECT_EQ(settings, Settings(1, 4, 6, 8, 0));
    EXPECT_TRUE(folder.Exists("Config.dat.bad/inside"));
    const auto notices = TakeNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(u"「Config.dat.bad」として残して"), std::u16string::npos);
    ASSERT_TRUE(SaveConfig(Settings(0, 1, 2, 3, 1), path));
    EXPECT_TRUE(LoadConfig(settings, path));
    EXPECT_EQ(settings, Settings(0, 1, 2, 3, 1));
}

// The options screen's save: a failure is told once until a save works again; once stopped (a
// second copy of the game runs), nothing is written and nothing told.
TEST(OptionSettings, TheProcessSaveTellsAFailureOnceAndCanBeStopped)
{
    TakeNotices();
    ScratchFolder folder;
    SetConfigPath(folder.File("missing-folder/Config.dat"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveConfig());
    EXPECT_FALSE(SaveConfig());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot save to"), std::string::npos);
    EXPECT_EQ(TakeNotices(), std::vector<std::u16string>{u"オプション「Config.dat」を保存できませんでした。\n"
                                                         u"保存先に書き込めないか、空きがありません。"});
    SetConfigPath(folder.File("Config.dat"));
    EXPECT_TRUE(SaveConfig());
    StopSavingConfig();
    std::filesystem::remove(folder.File("Config.dat"));
    EXPECT_FALSE(SaveConfig());
    EXPECT_FALSE(folder.Exists("Config.dat"));
    EXPECT_TRUE(TakeNotices().empty());
    SetConfigPath(kConfigFileName);
}

// Options the player saved where they could not be written stay in force: reading the file again
// (the options screen does as it opens) does not take them back, whether the write failed or
// saving stopped, until a save works again.
TEST(OptionSettings, SettingsTheFileLacksAreNotReadOver)
{
    TakeNotices();
    ScratchFolder folder;
    const auto path = folder.File("Options/Config.dat");
    const auto older = Settings(0, 10, 10, 10, 1);
    const auto saved = Settings(1, 3, 4, 5, 0);
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "saving stopped" : "the write failed");
        std::filesystem::remove_all(folder.File("Options"));
        SetConfigPath(path);
        if (stopped) {
            StopSavingConfig();
            std::filesystem::create_directories(folder.File("Options"));
            ASSERT_TRUE(SaveConfig(older, path));
        }
        OptionSettings::Instance() = saved;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(SaveConfig());
        EXPECT_EQ(testing::internal::GetCapturedStderr().find("cannot save to") != std::string::npos, !stopped);
        if (!stopped) {
            // The file as it was before the failed save.
            std::filesystem::create_directories(folder.File("Options"));
            ASSERT_TRUE(SaveConfig(older, path));
        }
        LoadConfig();
        EXPECT_EQ(OptionSettings::Instance(), saved);
    }
    TakeNotices();

    // Once a save works, the file holds what is in force again and is read as before.
    SetConfigPath(path);
    OptionSettings::Instance() = saved;
    ASSERT_TRUE(SaveConfig());
    ASSERT_TRUE(SaveConfig(older, path));
    LoadConfig();
    EXPECT_EQ(OptionSettings::Instance(), older);
    SetConfigPath(kConfigFileName);
    OptionSettings::Instance() = {};
}

}  // namespace
