/*
 * Turns the Markdown layout table into floors, then answers which floor owns a path and whether
 * one floor may include a file of another. Parse reads the rows in order and checks the names once
 * all are in. A floor is known by its row index, which Owner returns and MayInclude takes, and the
 * order of rows carries meaning. Floor paths keep their "src/" while allowed names are stored
 * without it, so the two are compared through Name(). Faults in the table are collected and not
 * thrown, so a caller has to look at Problems().
 */
#include "layout/LayoutTable.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace Layout {

namespace {

// These phrases are matched letter by letter against the document, so rewording them there means
// changing them here.
constexpr std::string_view kHeading = "## Layout of the code";
constexpr std::string_view kEverythingEarlier = "everything earlier in the table";
constexpr std::string_view kEveryFloorMayRead = "every floor may read it";

std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Owner adds its own slash when it compares, so a kept one would give "src/base//" and match no
// file.
std::string WithoutSlash(std::string path)
{
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

// A row's cells, split at every bar that is not escaped.
std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
    // Starts past the leading bar, which also keeps line[i - 1] in range. A cell is stored at its
    // closing bar, so text after the last bar is dropped. "| a | b \| c | d |" gives "a", "b \| c"
    // and "d", the backslash kept.
    for (size_t i = 1; i < line.size(); ++i) {
        if (line[i] == '|' && line[i - 1] != '\\') {
            cells.push_back(Trim(cell));
            cell.clear();
        } else {
            cell += line[i];
        }
    }
    return cells;
}

// Words outside the backquotes are ignored. A cell with nothing quoted gives a floor without
// paths, which can own no file.
std::vector<std::string> QuotedPaths(const std::string& cell)
{
    static const std::regex quoted("`([^`]+)`");
    std::vector<std::string> paths;
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), quoted); it != std::sregex_iterator(); ++it) {
        paths.push_back(WithoutSlash((*it)[1].str()));
    }
    return paths;
}

// The "may use" cell: names separated by commas, "—" for none, remarks in parentheses.
void ReadMayUse(const std::string& cell, Floor& floor)
{
    static const std::regex remark(R"(\(([^)]*)\))");
    std::smatch match;
    if (std::regex_search(cell, match, remark) && match[1].str() == kEveryFloorMayRead) {
        floor.everyFloorMayRead = true;
    }
    // Remarks go before the split, since a comma inside one would break it into false names.
    std::stringstream names(std::regex_replace(cell, remark, ""));
    std::string name;
    while (std::getline(names, name, ',')) {
        name = Trim(name);
        std::erase(name, '`');
        if (name.empty() || name == "—") continue;
        if (name == kEverythingEarlier) {
            floor.mayUseEverythingEarlier = true;
        } else {
            // The stored form has no quotes, closing slash or "src/": "`src/model/`" becomes
            // "model".
            floor.mayUse.push_back(LayoutTable::Name(WithoutSlash(name)));
        }
    }
}

bool IsHeader(const std::string& name)
{
    return name.ends_with(".h");
}

// A floor's private folder: what lies under its impl/ is its own, unless a row names that folder.
constexpr std::string_view kPrivateFolder = "/impl";

}  // namespace

LayoutTable LayoutTable::Parse(const std::string& markdown)
{
    LayoutTable table;
    std::istringstream lines(markdown);
    std::string line;
    bool inSection = false;
    int rowsSeen = 0;
    while (std::getline(lines, line)) {
        if (!inSection) {
            // Once set, this stays set, so text between the heading and the table is passed over.
            inSection = line.starts_with(kHeading);
            continue;
        }
        if (!line.starts_with("|")) {
            if (rowsSeen > 0) break;
            continue;
        }
        // The heading row and the separator come first.
        if (rowsSeen++ < 2) continue;
        const std::vector<std::string> cells = Cells(line);
        // The bad row gets no index, so the rows after it move up by one but keep their order.
        if (cells.size() < 3) {
            table.problems_.push_back("a row without three cells: " + line);
            continue;
        }
        Floor floor;
        floor.paths = QuotedPaths(cells[0]);
        ReadMayUse(cells[2], floor);
        table.floors_.push_back(std::move(floor));
    }
    if (table.floors_.empty()) table.problems_.push_back("no table under \"" + std::string(kHeading) + "\"");
    // Waits for the last row because a name may point to a floor further down.
    table.CheckNames();
    return table;
}

LayoutTable LayoutTable::Read(const std::filesystem::path& developingMd)
{
    std::ifstream file(developingMd);
    std::stringstream text;
    // A file that cannot be opened leaves the text empty, which Parse reports as a missing table.
    text << file.rdbuf();
    return Parse(text.str());
}

std::string LayoutTable::Name(const std::string& path)
{
    return path.starts_with("src/") ? path.substr(4) : path;
}

std::optional<std::string> LayoutTable::PrivateFolder(const std::string& path)
{
    const std::string name = Name(path);
    // The slash after the folder is part of the search, so "engine/core/implement.h" is not
    // private. "src/engine/core/impl/Writer.h" gives "engine/core/impl".
    const auto at = name.find(std::string(kPrivateFolder) + "/");
    if (at == std::string::npos) return std::nullopt;
    return name.substr(0, at + kPrivateFolder.size());
}

std::optional<size_t> LayoutTable::Owner(const std::string& path) const
{
    std::optional<size_t> owner;
    size_t longest = 0;
    for (size_t i = 0; i < floors_.size(); ++i) {
        for (const std::string& folder : floors_[i].paths) {
            const bool holds = path == folder || path.starts_with(folder + "/");
            // src/engine and src/engine/core both hold src/engine/core/Core.h; the longer path
            // wins whichever row comes first. If two rows list the same path, the earlier keeps
            // it.
            if (holds && folder.size() > longest) {
                owner = i;
                longest = folder.size();
            }
        }
    }
    return owner;
}

// Both indices must be valid rows, as Owner gives them; they are not checked.
bool LayoutTable::MayInclude(size_t from, size_t to, const std::string& path) const
{
    if (from == to || floors_[to].everyFloorMayRead) return true;
    const std::string included = Name(path);
    // Must come before the wider grants below, or "everything earlier" would open private folders.
    // The name has to match in full: "engine/core" does not admit "engine/core/impl".
    if (const auto hidden = PrivateFolder(path)) {
        const std::vector<std::string>& names = floors_[from].mayUse;
        return std::find(names.begin(), names.end(), *hidden) != names.end();
    }
    if (floors_[from].mayUseEverythingEarlier && to < from) return true;
    for (const std::string& allowed : floors_[from].mayUse) {
        if (IsHeader(allowed)) {
            if (included == allowed) return true;
            continue;
        }
        // A folder's name also admits the floors in its subfolders ("model" for model/server).
        for (const std::string& folder : floors_[to].paths) {
            const std::string name = Name(folder);
            if (name == allowed || name.starts_with(allowed + "/")) return true;
        }
    }
    return false;
}

// Every name of the "may use" column must be a floor, a folder of floors, or a header of one.
void LayoutTable::CheckNames()
{
    for (const Floor& floor : floors_) {
        for (const std::string& allowed : floor.mayUse) {
            bool known = false;
            for (const Floor& other : floors_) {
                for (const std::string& folder : other.paths) {
                    const std::string name = Name(folder);
                    // For a header it is enough that it lies under some floor; whether the file
                    // exists is not looked at.
                    known = known || name == allowed || name.starts_with(allowed + "/") ||
                            allowed == name + std::string(kPrivateFolder) ||
                            (IsHeader(allowed) && allowed.starts_with(name + "/"));
                }
            }
            if (!known) {
                const std::string row = floor.paths.empty() ? "?" : floor.paths.front();
                problems_.push_back("the row of " + row + " may use \"" + allowed +
                                    "\", which is no floor of the table");
            }
        }
    }
}

}  // namespace Layout
