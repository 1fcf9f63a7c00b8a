#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "layout/LayoutTable.h"

namespace Layout {

// Walks the C++ files of every folder of the layout table and holds each quoted include against
// the "may use" column of the including file's row.
// Each include of a floor that its file's floor may not use is reported as
// "file:line: #include "..." reaches <floor>, which <floor> may not use", the file from the top.
class IncludeChecker {
public:
    IncludeChecker(std::filesystem::path top, const LayoutTable& table);

    std::vector<std::string> Check() const;

private:
    void CheckFile(const std::filesystem::path& file, std::vector<std::string>& violations) const;
    // The file an include names, from the includer's folder or one of the include roots, from
    // the top of the tree; empty when it names none (a system or generated header).
    std::string Resolve(const std::filesystem::path& includer, const std::string& include) const;

    std::filesystem::path top_;
    const LayoutTable& table_;
};

}  // namespace Layout
