// Where the player's save and options live: the user's data folder of the environment, made on the
// first run, or the game's folder when there is none.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "ShellTestSupport.h"
#include "StderrCapture.h"
#include "base/TextConversion.h"
#include "data/PlayerNotices.h"
#include "shell/StartupPaths.h"

namespace {

namespace fs = std::filesystem;

// The lookup owns its copy of the map, and the pointers it gives point into that copy, so they are
// good only while the lookup lives. An unset name gives null, while a name set to "" gives an
// empty string, which lets a case tell the two apart.
EnvironmentLookup Environment(std::map<std::string, std::string> variables)
{
    return [variables = std::move(variables)](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
}

TEST(StartupPathsTest, TheDataFolderFollowsXdgDataHomeThenHome)
{
    struct Case {
        std::map<std::string, std::string> variables;
        std::string folder;
    };
    // An empty or relative XDG_DATA_HOME counts as unset, so HOME decides. A relative HOME is no
    // use either: the answer is then empty, not a path that would change with the working folder.
    const Case cases[] = {
        {{{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/p"}}, "/data/isodefence"},
        {{{"HOME", "/home/p"}}, "/home/p/.local/share/isodefence"},
        {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}}, "/home/p/.local/share/isodefence"},
        {{{"XDG_DATA_HOME", "data"}, {"HOME", "/home/p"}}, "/home/p/.local/share/isodefence"},  // relative: ignored
        {{{"HOME", "relative"}}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UserDataFolder(Environment(c.variables)), c.folder) << c.folder;
    }
}

TEST(StartupPathsTest, TheFirstRunMakesTheFolderForTheUserAlone)
{
    ShellTest::ScratchFolder scratch;
    // Neither "deep" nor "share" is made here, so the call has to create the missing parents along
    // with the game's own folder.
    const fs::path data = scratch.Path() / "deep" / "share";
    const UserFilePaths paths = ChooseUserFilePaths(Environment({{"XDG_DATA_HOME", data.string()}}));
    EXPECT_EQ(paths.save, (data / "isodefence" / "SaveData.dat").string());
    EXPECT_EQ(paths.config, (data / "isodefence" / "Config.dat").string());
    EXPECT_EQ(paths.playerName, (data / "isodefence" / "PlayerName.txt").string());
    EXPECT_EQ(paths.roomService, (data / "isodefence" / "RoomService.txt").string());
    ASSERT_TRUE(fs::is_directory(data / "isodefence"));
    // The mask keeps only the read, write and execute bits, so a set-group bit inherited from the
    // parent folder does not fail the comparison.
    EXPECT_EQ(fs::status(data / "isodefence").permissions() & fs::perms::all, fs::perms::owner_all);

    // A second run finds it and leaves its contents.
    std::ofstream(paths.save) << "progress";
    EXPECT_EQ(ChooseUserFilePaths(Environment({{"XDG_DATA_HOME", data.string()}})).save, paths.save);
    // "progress" is 8 bytes, and the unnamed stream that wrote it closed at the end of its
    // statement. Any other size means the second run emptied or replaced the save.
    EXPECT_EQ(fs::file_size(paths.save), 8u);
}

// A later run that finds its folder would not show what was saved beside the game: the player is
// told where the files went, once, naming the folder wanted and the one used.
TEST(StartupPathsTest, WithoutAUsableFolderTheFilesStayBesideTheGameAndThePlayerIsTold)
{
    StderrCapture warnings;
    ShellTest::ScratchFolder scratch;
    std::ofstream(scratch.Path() / "isodefence") << "a file in the way";
    // The fallback names are bare, so they lie in whatever folder is current; moving into the
    // scratch folder keeps them away from real files.
    fs::current_path(scratch.Path());
    // Read back from the system, as it may spell the folder differently from scratch.Path(), for
    // instance with links resolved.
    const std::string used = fs::current_path().string();
    // Notices are held for the whole process, so those left by earlier tests are taken out before
    // any are counted.
    while (PlayerNotices::TakeNext()) {
    }
    struct Case {
        EnvironmentLookup environment;
        std::string wanted;
    };
    const Case cases[] = {
        {Environment({}), ""},
        {Environment({{"HOME", "relative"}}), ""},
        {Environment({{"XDG_DATA_HOME", scratch.Path().string()}}), (scratch.Path() / "isodefence").string()},
    };
    for (const auto& c : cases) {
        const UserFilePaths paths = ChooseUserFilePaths(c.environment);
        EXPECT_EQ(paths.save, "SaveData.dat");
        EXPECT_EQ(paths.config, "Config.dat");
        EXPECT_EQ(paths.roomService, "RoomService.txt");
        const auto notice = PlayerNotices::TakeNext();
        ASSERT_TRUE(notice) << c.wanted;
        const std::string text = RTS::Utf16ToUtf8String(*notice);
        EXPECT_NE(text.find("\n「" + used + "」に保存します"), std::string::npos) << text;
        if (!c.wanted.empty()) {
            EXPECT_NE(text.find("「" + c.wanted + "」を作れません"), std::string::npos) << text;
        }
        // The empty queue proves that one call leaves one notice, and lets the next case start
        // clean.
        EXPECT_FALSE(PlayerNotices::TakeNext()) << "told once";
    }
    EXPECT_TRUE(warnings.Told("neither XDG_DATA_HOME nor HOME names a folder")) << warnings.Said();
}

}  // namespace
