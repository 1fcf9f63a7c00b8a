#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "data/CreditsTable.h"
#include "data/FileBytes.h"
#include "data/ParameterTable.h"
#include "data/StartupDataFiles.h"
#include "data/TextTable.h"

namespace MenuTest {

// The generated game texts in the process's text table, as the game reads them at start-up: into a
// fresh table, since the tables derived from the texts are built once and an earlier test may
// already have built them from other texts.
inline void LoadDemoTexts()
{
    TextTable::Instance() = TextTable();
    ParameterTable parameters;
    const DataFileLoader loader = [](const std::string& path) {
        return ReadFileBytes((std::filesystem::path(KW_DEMO_DATA_DIR) / path).string());
    };
    ASSERT_EQ(LoadStartupDataFiles(loader, parameters, TextTable::Instance(), CreditsTable::Instance()), std::nullopt);
}

}  // namespace MenuTest
