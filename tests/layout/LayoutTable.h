#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Layout {

// One row of the layout table in docs/DEVELOPING.md: the folders (or single files) that make one
// floor, and what the floor's code may include beside its own.
struct Floor {
    std::vector<std::string> paths;   // from the top of the tree, without a trailing slash
    std::vector<std::string> mayUse;  // floor names, folder prefixes or header paths below src/
    bool mayUseEverythingEarlier = false;
    bool everyFloorMayRead = false;
};

// The floors of the "Layout of the code" table, bottom-up, and which floor owns a path.
class LayoutTable {
public:
    // Reads the first table under the "## Layout of the code" heading; problems lists what the
    // table names that is no floor of it.
    static LayoutTable Parse(const std::string& markdown);
    static LayoutTable Read(const std::filesystem::path& developingMd);

    const std::vector<Floor>& Floors() const { return floors_; }
    const std::vector<std::string>& Problems() const { return problems_; }

    // The row whose folder holds the path (the longest match), if any.
    std::optional<size_t> Owner(const std::string& path) const;
    // A floor's name, as the "may use" column writes it: its path without "src/".
    static std::string Name(const std::string& path);
    // The private folder (a floor's impl/) that holds the path, by its name ("engine/core/impl").
    static std::optional<std::string> PrivateFolder(const std::string& path);
    // Whether code of the floor `from` may include the file `path` owned by floor `to`. What lies
    // under a floor's impl/ is private: only its own floor and a row that names the folder reach it.
    bool MayInclude(size_t from, size_t to, const std::string& path) const;

private:
    void CheckNames();

    std::vector<Floor> floors_;
    std::vector<std::string> problems_;
};

}  // namespace Layout
