/*
 * Holds the links between the tree's CMake targets against the layout table. The constructor reads
 * each CMakeLists.txt and records where a target is defined and what it links; Check then turns
 * both ends of a link into folders, the folders into rows, and asks the table. Judging waits until
 * all files are read, because a link may name a library whose own file comes later.
 */
#include "layout/LinkChecker.h"

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "layout/TreeFiles.h"

namespace Layout {

namespace {

// Comments go before the calls are searched, since a closing bracket inside one would end a call
// early. The line break is put back so that words on neighbouring lines stay apart.
std::string WithoutComments(std::istream& in)
{
    std::string text;
    std::string line;
    while (std::getline(in, line)) text += line.substr(0, line.find('#')) + "\n";
    return text;
}

std::vector<std::string> Words(const std::string& arguments)
{
    std::stringstream in(arguments);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The linked names of a call's arguments: after DEPS for the tree's own helpers, after the target
// (without the scope keywords) for target_link_libraries.
std::vector<std::string> LinkedNames(const std::string& command, const std::vector<std::string>& words)
{
    static const std::set<std::string> kScopes = {"PUBLIC", "PRIVATE", "INTERFACE"};
    std::vector<std::string> names;
    bool linking = command == "target_link_libraries";
    // Starts at 1 because the first word is the target. "rts DEPS base" gives base; the sources of
    // an add_library call are not collected, as no DEPS comes before them.
    for (size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "DEPS") {
            linking = true;
        } else if (linking && !kScopes.contains(words[i])) {
            names.push_back(words[i]);
        }
    }
    return names;
}

}  // namespace

LinkChecker::LinkChecker(std::filesystem::path top, const LayoutTable& table) : top_(std::move(top)), table_(table)
{
    const auto isCMakeLists = [](const std::filesystem::path& file) { return file.filename() == "CMakeLists.txt"; };
    for (const std::filesystem::path& file : TreeFiles(top_, isCMakeLists)) ReadCMakeLists(file);
}

void LinkChecker::ReadCMakeLists(const std::filesystem::path& file)
{
    // The arguments run over line ends up to the first closing bracket.
    static const std::regex call(
        R"(\b(kw_library|kw_test_kit|kw_tests|add_library|add_executable|target_link_libraries)\s*\(([^)]*)\))");
    std::ifstream in(file);
    const std::string text = WithoutComments(in);
    const std::string cmakeLists = std::filesystem::relative(file, top_).generic_string();
    const std::string folder = std::filesystem::relative(file.parent_path(), top_).generic_string();
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call); it != std::sregex_iterator(); ++it) {
        const std::string command = (*it)[1].str();
        const std::vector<std::string> words = Words((*it)[2].str());
        if (words.empty()) continue;
        // If a name is defined twice, emplace keeps the first folder.
        if (command != "target_link_libraries") folders_.emplace(words[0], folder);
        for (const std::string& library : LinkedNames(command, words)) {
            links_.push_back({cmakeLists, words[0], library});
        }
    }
}

// A folder above several floors stands for all of them: src/model has no row of its own in a table
// that lists only model/common and model/server, so it gives both. The list is empty when no row
// lies at, above or below the folder.
std::vector<size_t> LinkChecker::Rows(const std::string& folder) const
{
    if (const auto owner = table_.Owner(folder)) return {*owner};
    std::vector<size_t> rows;
    for (size_t i = 0; i < table_.Floors().size(); ++i) {
        for (const std::string& path : table_.Floors()[i].paths) {
            if (path.starts_with(folder + "/")) rows.push_back(i);
        }
    }
    return rows;
}

bool LinkChecker::MayLink(const std::string& fromFolder, const std::string& toFolder) const
{
    for (const size_t from : Rows(fromFolder)) {
        for (const size_t to : Rows(toFolder)) {
            // One allowed pair is enough. front() is there to take, as Rows returns only rows that
            // have a path.
            if (table_.MayInclude(from, to, table_.Floors()[to].paths.front())) return true;
        }
    }
    return false;
}

std::vector<std::string> LinkChecker::Check() const
{
    std::vector<std::string> violations;
    for (const Link& link : links_) {
        const auto library = folders_.find(link.library);
        if (library == folders_.end()) continue;  // an outside library or a variable
        const auto target = folders_.find(link.target);
        // A target defined by none of the known calls is placed in the folder of the file that
        // links it.
        const std::string fromFolder =
            target != folders_.end() ? target->second : link.cmakeLists.substr(0, link.cmakeLists.rfind('/'));
        if (MayLink(fromFolder, library->second)) continue;
        const std::vector<size_t> rows = Rows(fromFolder);
        // With a single row the message names the floor, so a target in src/base/Planted is
        // reported as base; otherwise it names the folder.
        const std::string floor = rows.size() == 1 ? LayoutTable::Name(table_.Floors()[rows[0]].paths.front())
                                                   : LayoutTable::Name(fromFolder);
        violations.push_back(link.cmakeLists + ": " + link.target + " links " + link.library + ", which " + floor +
                             " may not use");
    }
    return violations;
}

}  // namespace Layout
