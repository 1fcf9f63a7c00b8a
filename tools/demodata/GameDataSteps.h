#pragma once

#include "DemoData.h"

// The steps that write the game data: the files under "Parameter/" that start-up loads, in its
// order, and fixtures of the save and option files for the tests ("Fixtures/...", not game data).
namespace DemoData {

// "Parameter/<name>.dat" of every number file from data/parameter/<name>.txt.
bool WriteParameterFiles(const Context& context);
// "Parameter/<name>.dat" of every text table from data/text/<name>.txt.
bool WriteTextTables(const Context& context);
// "Parameter/Credits.dat" from data/credits.txt.
bool WriteCredits(const Context& context);
// "Fixtures/SaveData/<name>.dat" from data/fixtures/save/<name>.txt.
bool WriteSaveFixtures(const Context& context);
// "Fixtures/Config/<name>.dat" from data/fixtures/config/<name>.txt.
bool WriteConfigFixtures(const Context& context);

}  // namespace DemoData
