#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CreditsTable;
class ParameterTable;
class TextTable;

// The data files under "Parameter/" that start-up loads, in their order: the text tables, the 18
// heroine number files, the credits, then the enemy and trap number files. A key in a later file
// replaces the same key of an earlier one.
struct StartupDataFile {
    enum class Table { Text, Parameter, Credits };

    const char* name;  // without folder and extension: "Tavel"
    Table table;

    std::string Path() const { return std::string("Parameter/") + name + ".dat"; }
};

std::span<const StartupDataFile> StartupDataFiles();

// The bytes of a file by its path in the data packages, or nothing when it is absent.
using DataFileLoader = std::function<std::optional<std::vector<uint8_t>>(const std::string& path)>;

// Loads every start-up file into its table and builds the text table's derived tables. Every file
// is required: an absent one stops the load, and its path is returned. A file cut short or holding
// what its table cannot use is loaded as far as it goes and reported on standard error, naming the
// file and what was dropped.
std::optional<std::string> LoadStartupDataFiles(const DataFileLoader& load, ParameterTable& parameters,
                                                TextTable& texts, CreditsTable& credits);
