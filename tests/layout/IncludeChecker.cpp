#include "layout/IncludeChecker.h"

#include <array>
#include <fstream>
#include <regex>
#include <set>

namespace Layout {

namespace {

// The folders the build puts on the include path, besides the includer's own.
constexpr std::array<const char*, 4> kIncludeRoots = {"src", "testkits", "tools", "tests"};

bool IsSource(const std::filesystem::path& file)
{
    const std::string extension = file.extension().string();
    return extension == ".h" || extension == ".hpp" || extension == ".cpp" || extension == ".cc";
}

}  // namespace

IncludeChecker::IncludeChecker(std::filesystem::path top, const LayoutTable& table)
    : top_(std::move(top)), table_(table)
{}

std::vector<std::string> IncludeChecker::Check() const
{
    std::set<std::filesystem::path> files;
    for (const Floor& floor : table_.Floors()) {
        for (const std::string& path : floor.paths) {
            const std::filesystem::path folder = top_ / path;
            if (!std::filesystem::is_directory(folder)) continue;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
                if (entry.is_regular_file() && IsSource(entry.path())) files.insert(entry.path());
            }
        }
    }
    std::vector<std::string> violations;
    for (const std::filesystem::path& file : files) CheckFile(file, violations);
    return violations;
}

void IncludeChecker::CheckFile(const std::filesystem::path& file, std::vector<std::string>& violations) const
{
    static const std::regex quotedInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
    const std::string relative = std::filesystem::relative(file, top_).generic_string();
    const auto from = table_.Owner(relative);
    if (!from) return;
    std::ifstream in(file);
    std::string line;
    std::smatch match;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!std::regex_search(line, match, quotedInclude)) continue;
        const std::string include = match[1].str();
        const std::string target = Resolve(file, include);
        const auto to = target.empty() ? std::nullopt : table_.Owner(target);
        if (!to || table_.MayInclude(*from, *to, target)) continue;
        violations.push_back(relative + ":" + std::to_string(number) + ": #include \"" + include + "\" reaches " +
                             LayoutTable::Name(table_.Floors()[*to].paths.front()) + ", which " +
                             LayoutTable::Name(table_.Floors()[*from].paths.front()) + " may not use");
    }
}

std::string IncludeChecker::Resolve(const std::filesystem::path& includer, const std::string& include) const
{
    std::vector<std::filesystem::path> candidates = {includer.parent_path() / include};
    for (const char* root : kIncludeRoots) candidates.push_back(top_ / root / include);
    for (const std::filesystem::path& candidate : candidates) {
        if (std::filesystem::is_regular_file(candidate)) {
            return std::filesystem::relative(candidate.lexically_normal(), top_).generic_string();
        }
    }
    return "";
}

}  // namespace Layout
