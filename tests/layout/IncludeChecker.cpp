/*
 * Holds the #include lines of a source tree against a layout table and describes the ones it
 * forbids. The constructor lists the source files and collects header-name macros; Check then
 * reads the files line by line, resolves each include to a path and asks the table for the rows at
 * both ends. Violations are gathered as text, so one run reports them together.
 */
#include "layout/IncludeChecker.h"

#include <array>
#include <fstream>
#include <regex>

#include "layout/TreeFiles.h"

namespace Layout {

namespace {

bool IsSource(const std::filesystem::path& file)
{
    const std::string extension = file.extension().string();
    return extension == ".h" || extension == ".hpp" || extension == ".cpp" || extension == ".cc";
}

// An include's name: "quoted", <angled>, or a macro's name, and the include as written.
struct Include {
    std::string name;
    char form;  // '"', '<' or 'm'
    std::string written;
};

std::optional<Include> ReadInclude(const std::string& line)
{
    static const std::regex include(R"re(^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>|([A-Za-z_]\w*)))re");
    std::smatch match;
    if (!std::regex_search(line, match, include)) return std::nullopt;
    // The text is rebuilt, so `#  include "a.h"` is reported as `#include "a.h"`.
    if (match[1].matched) return Include{match[1].str(), '"', "#include \"" + match[1].str() + "\""};
    if (match[2].matched) return Include{match[2].str(), '<', "#include <" + match[2].str() + ">"};
    return Include{match[3].str(), 'm', "#include " + match[3].str()};
}

}  // namespace

// files_ is listed from the member top_, because the parameter has been moved from; the class must
// therefore declare top_ before files_.
IncludeChecker::IncludeChecker(std::filesystem::path top, const LayoutTable& table)
    : top_(std::move(top)), table_(table), files_(TreeFiles(top_, IsSource))
{
    ReadMacros();
}

std::vector<std::string> IncludeChecker::Check() const
{
    // The constructor has read the macros of the whole list by now, so an include may use one
    // defined in a later file.
    std::vector<std::string> violations;
    for (const std::filesystem::path& file : files_) CheckFile(file, violations);
    return violations;
}

// The tree's own header-name macros (#define NAME "file" or <file>), so that an include through
// one is held to the table like the include it stands for.
void IncludeChecker::ReadMacros()
{
    static const std::regex define(R"re(^\s*#\s*define\s+([A-Za-z_]\w*)\s+("[^"]+"|<[^>]+>))re");
    for (const std::filesystem::path& file : files_) {
        std::ifstream in(file);
        std::string line;
        std::smatch match;
        while (std::getline(in, line)) {
            // Stored as an include line so that CheckFile can put it through ReadInclude again. If
            // a name is defined twice, the last one read wins.
            if (std::regex_search(line, match, define)) macros_[match[1].str()] = "#include " + match[2].str();
        }
    }
}

void IncludeChecker::CheckFile(const std::filesystem::path& file, std::vector<std::string>& violations) const
{
    const std::string relative = std::filesystem::relative(file, top_).generic_string();
    const auto from = table_.Owner(relative);
    if (!from) {
        violations.push_back(relative + ": no row of the layout table owns it");
        return;
    }
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Kept apart from `include`, so that a violation quotes the macro's name as the file has
        // it, not the header behind it.
        const std::optional<Include> written = ReadInclude(line);
        std::optional<Include> include = written;
        // A macro the tree does not define names an outside library's header (FreeType's).
        if (include && include->form == 'm') {
            const auto macro = macros_.find(include->name);
            include = macro == macros_.end() ? std::nullopt : ReadInclude(macro->second);
        }
        if (!include) continue;
        const std::string target = Resolve(file, include->name, include->form == '"');
        const auto to = target.empty() ? std::nullopt : table_.Owner(target);
        // A target that is empty or that no row owns is passed over, not reported.
        if (!to || table_.MayInclude(*from, *to, target)) continue;
        const std::string place = relative + ":" + std::to_string(number) + ": " + written->written + " reaches ";
        // A row goes by its first path, so its paths must not be empty.
        const std::string owner = LayoutTable::Name(table_.Floors()[*to].paths.front());
        if (const auto hidden = LayoutTable::PrivateFolder(target)) {
            violations.push_back(place + *hidden + ", which only " + owner + " and the rows that name it may use");
        } else {
            violations.push_back(place + owner + ", which " + LayoutTable::Name(table_.Floors()[*from].paths.front()) +
                                 " may not use");
        }
    }
}

std::string IncludeChecker::Resolve(const std::filesystem::path& includer, const std::string& include,
                                    bool besideIncluder) const
{
    // Only a quoted include passes its includer's folder; an angled one passes an empty path.
    return ResolveInclude(top_, besideIncluder ? includer.parent_path() : std::filesystem::path(), include);
}

}  // namespace Layout
