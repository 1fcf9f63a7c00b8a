#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "ShellTestSupport.h"
#include "StderrCapture.h"
#include "shell/PlayerName.h"

namespace {

// The name file wins over the account, the account's full name over its user name, and a source
// that leaves nothing usable passes to the next; peers' rules hold for every source.
TEST(PlayerNameTest, TheFirstUsableSourceNamesThePlayer)
{
    StderrCapture warnings;
    ShellTest::ScratchFolder scratch;
    const std::string file = (scratch.Path() / "PlayerName.txt").string();
    struct Case {
        const char* what;
        const char* fileText;  // null: no file
        AccountNames account;
        std::u16string name;
    };
    const std::string sixtyFour(64, 'a');
    const Case cases[] = {
        {"the file's first line", "\xEF\xBB\xBF  ゆき\tみ \r\nsecond line\n", {"Yuki Mori", "yuki"}, u"ゆきみ"},
        {"a file of blanks: the full name", " \u3000 \n", {"Yuki Mori", "yuki"}, u"Yuki Mori"},
        {"no file: the full name", nullptr, {"Yuki Mori", "yuki"}, u"Yuki Mori"},
        {"no full name: the user name", nullptr, {"", "yuki"}, u"yuki"},
        {"nothing usable: the default", "\x01\x02", {" ", ""}, u"名無しの防衛者"},
        {"capped as a room caps names", nullptr, {sixtyFour + "bcd", ""}, std::u16string(64, u'a')},
        {"capped inside a run of spaces, which then ends it",
         nullptr,
         {std::string(62, 'a') + "    b", ""},
         std::u16string(62, u'a')},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(file);
        if (c.fileText != nullptr) {
            std::ofstream(file, std::ios::binary) << c.fileText;
        }
        EXPECT_EQ(ChoosePlayerName(file, c.account), c.name) << c.what;
    }
    EXPECT_TRUE(warnings.Told("is not used")) << warnings.Said();
}

// A name file that is there but gives no name is passed over with the reason on standard error,
// and a FIFO never holds up the start.
TEST(PlayerNameTest, ANameFileThatGivesNoNameIsPassedOverSayingWhy)
{
    namespace fs = std::filesystem;
    ShellTest::ScratchFolder scratch;
    const fs::path file = scratch.Path() / "PlayerName.txt";
    struct Case {
        const char* why;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"is a folder", [&] { fs::create_directory(file); }},
        {"is not a plain file", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }},
        {"far more than the game ever writes",
         [&] {
             std::ofstream(file) << "ゆきみ\n";
             fs::resize_file(file, 100u << 20);
         }},
        {"not UTF-8 text", [&] { std::ofstream(file, std::ios::binary) << "\x89PNG\r\n"; }},
        {"not UTF-8 text", [&] { std::ofstream(file, std::ios::binary) << std::string("yuki\0mi\n", 8); }},
        {"holds no name", [&] { std::ofstream(file) << "  \nゆきみ\n"; }},
    };
    for (const Case& c : cases) {
        fs::remove_all(file);
        c.make();
        testing::internal::CaptureStderr();
        EXPECT_EQ(ChoosePlayerName(file.string(), {"", "yuki"}), u"yuki") << c.why;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("PlayerName.txt"), std::string::npos) << said;
        EXPECT_NE(said.find(c.why), std::string::npos) << said;
    }
    fs::remove_all(file);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ChoosePlayerName(file.string(), {"", "yuki"}), u"yuki");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a missing file is no problem";
}

}  // namespace
