/*
 * Walks one fixed list of files, fetches each through the caller's loader and hands the bytes to
 * the text, parameter or credits table that the entry names. A missing file ends the walk, and
 * what earlier files loaded stays in the tables; a file with problems is reported and the walk
 * goes on. After the last file the text table builds its derived tables.
 */
#include "data/StartupDataFiles.h"

#include <cstdio>

#include "data/CreditsTable.h"
#include "data/ParameterTable.h"
#include "data/TextTable.h"

namespace {

using Table = StartupDataFile::Table;

constexpr StartupDataFile kFiles[] = {
    {"Stages", Table::Text},        {"Descriptions", Table::Text},     {"Tutorial", Table::Text},
    {"Hints", Table::Text},         {"Menu", Table::Text},             {"Tavel", Table::Parameter},
    {"Frimble", Table::Parameter},  {"Quenby", Table::Parameter},      {"Dorvelle", Table::Parameter},
    {"Pemmel", Table::Parameter},   {"Vostrine", Table::Parameter},    {"Kestrin", Table::Parameter},
    {"Braskor", Table::Parameter},  {"Fenlo", Table::Parameter},       {"Tressily", Table::Parameter},
    {"Oriwen", Table::Parameter},   {"Turnell", Table::Parameter},     {"Halvessa", Table::Parameter},
    {"Zelphine", Table::Parameter}, {"Ashve", Table::Parameter},       {"Tamsel", Table::Parameter},
    {"Selvane", Table::Parameter},  {"Dunwick", Table::Parameter},     {"Credits", Table::Credits},
    {"Enemies", Table::Parameter},  {"BossEnemies", Table::Parameter}, {"EnemyReinforcements", Table::Parameter},
    {"HardEnemies", Table::Parameter}, {"Traps", Table::Parameter},
};

}  // namespace

// The span views the static list, so it stays valid for the whole run.
std::span<const StartupDataFile> StartupDataFiles() { return kFiles; }

std::optional<std::string> LoadStartupDataFiles(const DataFileLoader& load, ParameterTable& parameters,
                                                TextTable& texts, CreditsTable& credits)
{
    for (const auto& file : kFiles) {
        const auto bytes = load(file.Path());
        if (!bytes) {
            // Leaving here skips the build below, so the derived text tables are not filled by
            // this call.
            return file.Path();
        }
        ParameterFile::LoadReport report;
        switch (file.table) {
        case Table::Text: report = texts.Load(*bytes); break;
        case Table::Parameter: report = parameters.Load(*bytes); break;
        case Table::Credits: report = credits.Load(*bytes); break;
        }
        if (const auto problems = report.Problems(); !problems.empty()) {
            std::fprintf(stderr, "Data: \"%s\": %s\n", file.Path().c_str(), problems.c_str());
        }
    }
    // The build copies texts and runs only once, so it has to wait until the last text file is in.
    texts.BuildBuiltin();
    return std::nullopt;
}
