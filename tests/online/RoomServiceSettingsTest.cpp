/*
 * Checks how the room service settings are read from "key = value" text, how bad lines are refused
 * and how several files are combined. ApplyRoomServiceFile changes the settings it is given and
 * returns a list of problems, while LoadRoomServiceSettings takes the files in order and keeps the
 * built-in value of whatever they do not set. The last test writes to the shared PlayerSettings
 * instance and has to put it back.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "StderrCapture.h"
#include "data/PlayerSettings.h"
#include "online/RoomServiceSettings.h"

namespace Network {
namespace {

TEST(RoomServiceSettingsTest, GoodLinesChangeTheSettings)
{
    RoomServiceSettings settings;
    // The text mixes both kinds of line ending, a comment, a blank line, spaces around a line, an
    // "=" without spaces and a last line with no line break.
    const auto problems = ApplyRoomServiceFile(
        "# a local room service\r\n"
        "name_server = 127.0.0.1:40123\r\n"
        "\n"
        "  region_index=0  \n"
        "application_id = test-app\n"
        "transport = tcp",
        settings);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(settings.nameServer, u"127.0.0.1:40123");
    EXPECT_EQ(settings.regionIndex, 0);
    EXPECT_EQ(settings.applicationId, u"test-app");
    // No line names this setting, so it keeps its built-in value.
    EXPECT_EQ(settings.appVersion, u"0.9");
    EXPECT_EQ(settings.connectionProtocol, 1);
    // Applied to the same settings, so the protocol goes from 1 for tcp back to 0 for udp.
    EXPECT_TRUE(ApplyRoomServiceFile("transport = udp", settings).empty());
    EXPECT_EQ(settings.connectionProtocol, 0);
}

// A name server named without a port, the built-in one included, has the port the README starts
// the room service on.
TEST(RoomServiceSettingsTest, ANameServerWithoutAPortGetsTheReadmesPort)
{
    EXPECT_EQ(RoomServiceSettings().nameServer, u"127.0.0.1:5055");
    // An IPv6 address has colons of its own: "::1" is taken whole and put in brackets before 5055
    // is added, while in "[::1]:6000" the brackets show where the address ends and the port
    // begins.
    for (const auto& [line, address] : {std::pair{"name_server = mypc", u"mypc:5055"},
                                        {"name_server = 10.0.0.2", u"10.0.0.2:5055"},
                                        {"name_server = mypc:6000", u"mypc:6000"},
                                        {"name_server = [::1]:6000", u"[::1]:6000"},
                                        {"name_server = ::1", u"[::1]:5055"},
                                        {"name_server = fd00:77::1", u"[fd00:77::1]:5055"}}) {
        RoomServiceSettings settings;
        EXPECT_TRUE(ApplyRoomServiceFile(line, settings).empty()) << line;
        EXPECT_EQ(settings.nameServer, address) << line;
    }
}

TEST(RoomServiceSettingsTest, EachBadLineIsReportedAndChangesNothing)
{
    // 99999999999 does not fit in 32 bits and must be refused, not wrapped into range. Words are
    // matched by case, so TCP fails where tcp is accepted.
    const char* bad[] = {
        "name_server",
        "name_server =",
        "name_server = host name",
        "name_server = host:0",
        "name_server = host:65536",
        "name_server = host:",
        "name_server = :5058",
        "name_server = host:50x8",
        "region_index = -1",
        "region_index = +1",
        "region_index = 256",
        "region_index = 99999999999",
        "region_index = 1.5",
        "application_id = a b",
        "application_id = \x01",
        "colour = blue",
        "transport = TCP",
        "transport =",
    };
    for (const char* line : bad) {
        RoomServiceSettings settings;
        const auto problems = ApplyRoomServiceFile(std::string("region_index = 3\n") + line + "\n", settings);
        ASSERT_EQ(problems.size(), 1u) << line;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the report begins with the text.
        EXPECT_EQ(problems[0].rfind("line 2: ", 0), 0u) << problems[0];
        EXPECT_EQ(settings.nameServer, RoomServiceSettings().nameServer) << line;
        EXPECT_EQ(settings.applicationId, RoomServiceSettings().applicationId) << line;
        EXPECT_EQ(settings.regionIndex, 3) << line;
        EXPECT_EQ(settings.connectionProtocol, 0) << line;
    }
}

TEST(RoomServiceSettingsTest, AMissingOrUnreadableFileKeepsTheBuiltInSettings)
{
    // Set up before the first load, so that it catches the warning read at the end.
    StderrCapture warnings;
    // The process id keeps test processes that run at the same time off each other's path.
    const auto path = std::filesystem::temp_directory_path() / ("room-service-settings-" + std::to_string(getpid()) + ".txt");
    std::filesystem::remove(path);
    EXPECT_EQ(LoadRoomServiceSettings({path.string()}).nameServer, RoomServiceSettings().nameServer);
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // load below.
    std::ofstream(path) << "name_server = 10.0.0.2:5058\nregion_index = 2\n";
    const RoomServiceSettings loaded = LoadRoomServiceSettings({path.string()});
    EXPECT_EQ(loaded.nameServer, u"10.0.0.2:5058");
    EXPECT_EQ(loaded.regionIndex, 2);
    std::filesystem::remove(path);
    // A folder of that name exists but holds no text to read: the settings stay built in, and the
    // warning gives the reason.
    std::filesystem::create_directory(path);
    EXPECT_EQ(LoadRoomServiceSettings({path.string()}).nameServer, RoomServiceSettings().nameServer);
    std::filesystem::remove(path);
    EXPECT_TRUE(warnings.Told("cannot be read (it is a folder)")) << warnings.Said();
}

// The file beside the game comes first and the player's own second, so a key of the player's wins
// and the other keys of the first stay; either alone serves, and one file named twice is read once.
TEST(RoomServiceSettingsTest, ThePlayersOwnFileIsReadAfterTheOneBesideTheGame)
{
    const auto folder = std::filesystem::temp_directory_path() / ("room-service-files-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string beside = (folder / "beside.txt").string();
    const std::string own = (folder / "own.txt").string();
    std::ofstream(beside) << "name_server = 10.0.0.2:5058\nregion_index = 2\n";
    std::ofstream(own) << "name_server = 127.0.0.1:40123\n";
    const RoomServiceSettings both = LoadRoomServiceSettings({beside, own});
    EXPECT_EQ(both.nameServer, u"127.0.0.1:40123");
    EXPECT_EQ(both.regionIndex, 2);
    EXPECT_EQ(LoadRoomServiceSettings({(folder / "none.txt").string(), own}).nameServer, u"127.0.0.1:40123");

    // A reference into settings that the whole process shares, so the old value is kept and
    // restored below; otherwise later tests would find the path of a deleted file. The checks
    // between are EXPECTs, which go on after a failure and so reach the restore.
    std::string& playersFile = PlayerSettings::Instance().roomServiceFile;
    const std::string kept = playersFile;
    playersFile.clear();
    EXPECT_EQ(RoomServiceFiles(), std::vector<std::string>{Settings::kRoomServiceFile});
    playersFile = own;
    EXPECT_EQ(RoomServiceFiles(), (std::vector<std::string>{Settings::kRoomServiceFile, own}));
    playersFile = Settings::kRoomServiceFile;
    EXPECT_EQ(RoomServiceFiles(), std::vector<std::string>{Settings::kRoomServiceFile});
    playersFile = kept;
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Network
