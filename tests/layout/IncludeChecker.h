#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "layout/LayoutTable.h"

namespace Layout {

// Walks every C++ file of the tree (but the build trees and hidden folders) and holds each include,
// quoted, angled or through one of the tree's macros, against the "may use" column of the
// including file's row. Each include of a floor that its file's floor may not use is reported as
// "file:line: #include "..." reaches <floor>, which <floor> may not use", the file from the top; one
// of another floor's private folder as "... reaches <floor>/impl, which only <floor> and the rows
// that name it may use"; a file that no row owns as "file: no row of the layout table owns it".
class IncludeChecker {
public:
    IncludeChecker(std::filesystem::path top, const LayoutTable& table);

    std::vector<std::string> Check() const;

private:
    void ReadMacros();
    void CheckFile(const std::filesystem::path& file, std::vector<std::string>& violations) const;
    // The file an include names, from the includer's folder (a quoted include only) or one of the
    // include roots, from the top of the tree; empty when it names none (a system or generated
    // header).
    std::string Resolve(const std::filesystem::path& includer, const std::string& include, bool besideIncluder) const;

    std::filesystem::path top_;
    const LayoutTable& table_;
    std::set<std::filesystem::path> files_;
    std::map<std::string, std::string> macros_;  // a macro's name, and the include it stands for
};

}  // namespace Layout
