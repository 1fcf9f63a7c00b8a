#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "layout/FileScopeNames.h"

namespace Layout {

// The C++ files each target of the build compiles, by target, each from the top of the tree.
using TargetFiles = std::map<std::string, std::vector<std::string>>;

// Reads the list the build writes at configure time: a line a file, "<target> <file>".
TargetFiles ReadTargetFiles(const std::filesystem::path& listing);

// Holds that no two files of one target define the same name at file scope (FileScopeNames), the
// tree's headers that its files include counted as its files: a unity build compiles a target's
// files in batches that the files' order decides, so two such files fail the build ("redefinition
// of", "is ambiguous") as soon as a new file puts them in one batch. Two files that one of the
// target's files already compiles together (a header and its source, two headers it includes) are
// left to the compiler. Each shared name is reported as "<target>: <file> and <file> both define
// <name>".
class SharedNameChecker {
public:
    SharedNameChecker(std::filesystem::path top, TargetFiles targets);

    std::vector<std::string> Check() const;

private:
    struct Source {
        std::vector<FileScopeName> names;
        std::vector<std::string> includes;  // the tree's files it includes, from the top
    };

    const Source& Read(const std::string& file) const;
    // The file and every file of the tree it includes.
    std::set<std::string> WithIncludes(const std::string& file) const;
    // The names of sources that hide a header's name of a namespace inside theirs from another
    // source that includes the header.
    std::vector<std::string> Hidden(
        const std::set<std::string>& files,
        const std::function<bool(const std::string&, const std::string&)>& usedBeside) const;

    std::filesystem::path top_;
    TargetFiles targets_;
    mutable std::map<std::string, Source> sources_;  // by file, read once
};

}  // namespace Layout
