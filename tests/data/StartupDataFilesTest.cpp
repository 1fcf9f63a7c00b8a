/*
 * Checks the list of data files read at start-up and the function that loads them into the
 * parameter, text and credits tables. That function asks a loader passed in by the caller for each
 * path in turn and returns the path of a file the loader cannot give, or nothing when the load
 * runs through. The tests supply their own loaders, backed by the demo files or by a map they
 * alter, and judge the result by the returned path, the lines on standard error and the values in
 * the tables.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "GameDataFiles.h"
#include "StderrCapture.h"
#include "data/CreditsTable.h"
#include "data/ParameterTable.h"
#include "data/TextTable.h"

using namespace GameDataTest;

namespace {

// The order carries meaning: where two number files share a key the later one wins, as the last
// test shows, so moving a file can change values in the game.
TEST(StartupDataFiles, AreLoadedInStartUpOrder)
{
    std::vector<std::string> names;
    for (const auto& file : StartupDataFiles()) {
        names.push_back(file.Path());
    }
    const std::vector<std::string> expected = {
        "Stages", "Descriptions", "Tutorial", "Hints", "Menu", "Tavel", "Frimble", "Quenby", "Dorvelle", "Pemmel",
        "Vostrine", "Kestrin", "Braskor", "Fenlo", "Tressily", "Oriwen", "Turnell", "Halvessa", "Zelphine",
        "Ashve", "Tamsel", "Selvane", "Dunwick", "Credits", "Enemies", "BossEnemies", "EnemyReinforcements",
        "HardEnemies", "Traps"};
    // Stops the test on a different count, as the loop below indexes both lists by the same
    // number.
    ASSERT_EQ(names.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(names[i], "Parameter/" + expected[i] + ".dat");
    }
}

TEST(StartupDataFiles, MissingFileStopsTheLoadAndIsNamed)
{
    std::vector<std::string> asked;
    const auto loader = [&](const std::string& path) -> std::optional<std::vector<uint8_t>> {
        asked.push_back(path);
        if (path == "Parameter/Credits.dat") {
            return std::nullopt;
        }
        return ReadFileBytes(DemoPath(path).string());
    };
    ParameterTable parameters;
    TextTable texts;
    CreditsTable credits;
    EXPECT_EQ(LoadStartupDataFiles(loader, parameters, texts, credits), "Parameter/Credits.dat");
    // Credits is the 24th of the 29 files, so the load stopped right there and did not ask for the
    // five after it.
    EXPECT_EQ(asked.size(), 24u);
}

// Tables that decode but are cut short or hold what their table cannot use are loaded as far as
// they go and reported, one line per file naming it; whole files are not reported.
TEST(StartupDataFiles, DamagedTablesAreReportedNamingTheFile)
{
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& file : StartupDataFiles()) {
        files[file.Path()] = DemoFile(file.Path());
    }
    // Loads into fresh tables and returns what was said on standard error. It refers to the map
    // rather than copying it, so changes made between two calls take effect.
    const auto load = [&] {
        ParameterTable parameters;
        TextTable texts;
        CreditsTable credits;
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadStartupDataFiles([&](const std::string& path) { return std::optional(files.at(path)); },
                                       parameters, texts, credits),
                  std::nullopt);
        return testing::internal::GetCapturedStderr();
    };
    // The unaltered files must give no message, or the lines counted below could not be put down
    // to the damage.
    EXPECT_EQ(load(), "");

    auto& tavel = files["Parameter/Tavel.dat"];
    // Counted before the cut, as the report has to name the number of entries the whole file
    // promised.
    const int32_t tavelEntries = static_cast<int32_t>(ParameterFile::Read(tavel).entries.size());
    tavel.resize(tavel.size() / 2);
    files["Parameter/Menu.dat"] = ParameterBytes({});
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(3);
    std::vector<uint8_t> noise(300);
    for (auto& byte : noise) byte = static_cast<uint8_t>(random());
    files["Parameter/Credits.dat"] = noise;
    files["Parameter/Traps.dat"] = ParameterBytes({{u"Traps_Title", u"罠"}});
    // One entry that can be used, one of an unknown type and, added below, three stray bytes: two
    // faults in one file, which must share a single line.
    files["Parameter/Enemies.dat"] = ParameterBytes({{u"EnemyFairy_HP", 10}, {u"Odd", ParameterFile::Untyped{7}}});
    files["Parameter/Enemies.dat"].insert(files["Parameter/Enemies.dat"].end(), {1, 2, 3});

    std::istringstream lines(load());
    std::vector<std::string> reported;
    for (std::string line; std::getline(lines, line);) reported.push_back(line);
    // The reports come in load order, not in the order of the changes above: Menu, Tavel, Credits,
    // Enemies, Traps.
    ASSERT_EQ(reported.size(), 5u) << ::testing::PrintToString(reported);
    EXPECT_THAT(reported[0], ::testing::HasSubstr("\"Parameter/Menu.dat\": no entries"));
    EXPECT_THAT(reported[1], ::testing::StartsWith("Data: \"Parameter/Tavel.dat\": cut short: "));
    EXPECT_THAT(reported[1], ::testing::EndsWith(" of " + std::to_string(tavelEntries) + " entries read, the rest dropped"));
    EXPECT_THAT(reported[2], ::testing::HasSubstr("\"Parameter/Credits.dat\": "));
    EXPECT_THAT(reported[3], ::testing::HasSubstr("\"Parameter/Enemies.dat\": 1 entry of an unknown type dropped; "
                                                   "3 bytes after the last entry ignored"));
    EXPECT_THAT(reported[4], ::testing::HasSubstr("\"Parameter/Traps.dat\": no number entries"));
}

TEST(StartupDataFiles, LaterNumberFilesReplaceEarlierKeys)
{
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& file : StartupDataFiles()) {
        files[file.Path()] = ParameterBytes({});
    }
    // Tavel is loaded long before Traps, so its 1.0 has to give way to the 2.0. The fallback of
    // 0.0 in the last check would show a key that was lost altogether.
    files["Parameter/Tavel.dat"] = ParameterBytes({{u"Shared", 1.0f}});
    files["Parameter/Traps.dat"] = ParameterBytes({{u"Shared", 2.0f}});
    ParameterTable parameters;
    TextTable texts;
    CreditsTable credits;
    // The files left empty are named as such, and loading goes on.
    StderrCapture warnings;
    ASSERT_EQ(LoadStartupDataFiles([&](const std::string& path) { return std::optional(files.at(path)); },
                                   parameters, texts, credits),
              std::nullopt);
    EXPECT_TRUE(warnings.Told("Data: \"Parameter/Stages.dat\": no entries"));
    EXPECT_EQ(parameters.GetFloat(u"Shared", 0.0f), 2.0f);
}

}  // namespace
