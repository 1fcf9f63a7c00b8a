#pragma once

#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace Layout {

// The folders the build puts on the include path, besides the includer's own.
inline constexpr std::array<const char*, 4> kIncludeRoots = {"src", "testkits", "tools", "tests"};

// The file of the tree that a quoted include names, from the top, or "" when it is none of the
// tree's: looked for in `besideFolder` first (the includer's own, unless empty), then in each root.
inline std::string ResolveInclude(const std::filesystem::path& top, const std::filesystem::path& besideFolder,
                                  const std::string& include)
{
    std::vector<std::filesystem::path> candidates;
    if (!besideFolder.empty()) candidates.push_back(besideFolder / include);
    for (const char* root : kIncludeRoots) candidates.push_back(top / root / include);
    for (const std::filesystem::path& candidate : candidates) {
        if (std::filesystem::is_regular_file(candidate)) {
            return std::filesystem::relative(candidate.lexically_normal(), top).generic_string();
        }
    }
    return "";
}

// Every file of the tree that `wanted` picks, but those of the build trees (the folders at the top
// whose names start with "build") and the hidden folders, which hold no code of the tree's own.
template <class Wanted>
std::set<std::filesystem::path> TreeFiles(const std::filesystem::path& top, Wanted wanted)
{
    std::set<std::filesystem::path> files;
    for (auto it = std::filesystem::recursive_directory_iterator(top); it != std::filesystem::end(it); ++it) {
        const std::string name = it->path().filename().string();
        const bool buildTree = it.depth() == 0 && name.starts_with("build");
        if (it->is_directory() && (name.starts_with(".") || buildTree)) {
            it.disable_recursion_pending();
        } else if (it->is_regular_file() && wanted(it->path())) {
            files.insert(it->path());
        }
    }
    return files;
}

}  // namespace Layout
