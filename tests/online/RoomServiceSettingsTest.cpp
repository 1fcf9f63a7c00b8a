#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "online/RoomServiceSettings.h"

namespace Network {
namespace {

TEST(RoomServiceSettingsTest, GoodLinesChangeTheSettings)
{
    RoomServiceSettings settings;
    const auto problems = ApplyRoomServiceFile("# a local room service\r\n"
                                               "name_server = 127.0.0.1:40123\r\n"
                                               "\n"
                                               "  region_index=0  \n"
                                               "application_id = test-app",
                                               settings);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(settings.nameServer, u"127.0.0.1:40123");
    EXPECT_EQ(settings.regionIndex, 0);
    EXPECT_EQ(settings.applicationId, u"test-app");
    EXPECT_EQ(settings.appVersion, u"0.9");
}

TEST(RoomServiceSettingsTest, EachBadLineIsReportedAndChangesNothing)
{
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
    };
    for (const char* line : bad) {
        RoomServiceSettings settings;
        const auto problems = ApplyRoomServiceFile(std::string("region_index = 3\n") + line + "\n", settings);
        ASSERT_EQ(problems.size(), 1u) << line;
        EXPECT_EQ(problems[0].rfind("line 2: ", 0), 0u) << problems[0];
        EXPECT_EQ(settings.nameServer, RoomServiceSettings().nameServer) << line;
        EXPECT_EQ(settings.applicationId, RoomServiceSettings().applicationId) << line;
        EXPECT_EQ(settings.regionIndex, 3) << line;
    }
}

TEST(RoomServiceSettingsTest, AMissingOrUnreadableFileKeepsTheBuiltInSettings)
{
    const auto path = std::filesystem::temp_directory_path() / ("room-service-settings-" + std::to_string(getpid()) + ".txt");
    std::filesystem::remove(path);
    EXPECT_EQ(LoadRoomServiceSettings(path.string()).nameServer, RoomServiceSettings().nameServer);
    std::ofstream(path) << "name_server = 10.0.0.2:5058\nregion_index = 2\n";
    const RoomServiceSettings loaded = LoadRoomServiceSettings(path.string());
    EXPECT_EQ(loaded.nameServer, u"10.0.0.2:5058");
    EXPECT_EQ(loaded.regionIndex, 2);
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_EQ(LoadRoomServiceSettings(path.string()).nameServer, RoomServiceSettings().nameServer);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace Network
