#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "layout/LayoutTable.h"

namespace Layout {

// Reads the libraries and programs every CMakeLists.txt of the tree defines and the tree's own
// libraries each links, and holds each link against the "may use" column of the linking target's
// row, as the includes are. A target of a folder that holds several rows (the model's) may link
// what any of them may use. Each link its rows may not use is reported as
// "folder/CMakeLists.txt: <target> links <library>, which <floor> may not use".
class LinkChecker {
public:
    LinkChecker(std::filesystem::path top, const LayoutTable& table);

    std::vector<std::string> Check() const;

private:
    struct Link {
        std::string cmakeLists;  // from the top
        std::string target;
        std::string library;
    };

    void ReadCMakeLists(const std::filesystem::path& file);
    // The rows a folder's targets belong to: the row that owns the folder or, for a folder above
    // several rows, every row below it.
    std::vector<size_t> Rows(const std::string& folder) const;
    bool MayLink(const std::string& fromFolder, const std::string& toFolder) const;

    std::filesystem::path top_;
    const LayoutTable& table_;
    std::map<std::string, std::string> folders_;  // each target's folder, from the top
    std::vector<Link> links_;
};

}  // namespace Layout
