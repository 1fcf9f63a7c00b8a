#include <gtest/gtest.h>

#include "GameDataFiles.h"
#include "data/CreditsTable.h"
#include "data/ParameterTable.h"
#include "data/TextTable.h"

using namespace GameDataTest;

namespace {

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
    EXPECT_EQ(asked.size(), 24u);
}

TEST(StartupDataFiles, LaterNumberFilesReplaceEarlierKeys)
{
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& file : StartupDataFiles()) {
        files[file.Path()] = ParameterBytes({});
    }
    files["Parameter/Tavel.dat"] = ParameterBytes({{u"Shared", 1.0f}});
    files["Parameter/Traps.dat"] = ParameterBytes({{u"Shared", 2.0f}});
    ParameterTable parameters;
    TextTable texts;
    CreditsTable credits;
    ASSERT_EQ(LoadStartupDataFiles([&](const std::string& path) { return std::optional(files.at(path)); },
                                   parameters, texts, credits),
              std::nullopt);
    EXPECT_EQ(parameters.GetFloat(u"Shared", 0.0f), 2.0f);
}

}  // namespace
