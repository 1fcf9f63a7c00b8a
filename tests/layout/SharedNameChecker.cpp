#include "layout/SharedNameChecker.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "layout/TreeFiles.h"

namespace Layout {

namespace {

// The name a quoted include line names, if the line is one.
std::string QuotedInclude(const std::string& line)
{
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return "";
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return "";
    const size_t open = line.find('"', at + 7);
    const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    return close == std::string::npos ? "" : line.substr(open + 1, close - open - 1);
}

std::string LastWord(const std::string& name)
{
    const size_t colon = name.rfind(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

}  // namespace

TargetFiles ReadTargetFiles(const std::filesystem::path& listing)
{
    TargetFiles targets;
    std::ifstream in(listing);
    std::string target;
    std::string file;
    while (in >> target >> file) targets[target].push_back(file);
    return targets;
}

SharedNameChecker::SharedNameChecker(std::filesystem::path top, TargetFiles targets)
    : top_(std::move(top)), targets_(std::move(targets))
{}

std::vector<std::string> SharedNameChecker::Check() const
{
    std::vector<std::string> shared;
    for (const auto& [target, files] : targets_) {
        std::vector<std::set<std::string>> units;  // each file with what it includes
        std::set<std::string> all;
        for (const std::string& file : files) {
            units.push_back(WithIncludes(file));
            all.insert(units.back().begin(), units.back().end());
        }
        // Two files that one file already compiles together are the compiler's to judge.
        const auto together = [&units](const std::string& a, const std::string& b) {
            return std::any_of(units.begin(), units.end(),
                               [&](const auto& unit) { return unit.contains(a) && unit.contains(b); });
        };
        std::map<std::string, std::pair<std::string, const FileScopeName*>> definers;  // each name's first
        // A header that a source other than the given one compiles with: its names are looked up there.
        const auto usedBeside = [&](const std::string& header, const std::string& source) {
            for (size_t i = 0; i < files.size(); ++i) {
                if (files[i] != source && units[i].contains(header)) return true;
            }
            return false;
        };
        const auto hidden = Hidden(all, usedBeside);
        for (const std::string& line : hidden) shared.push_back(target + ": " + line);
        for (const std::string& file : all) {
            for (const FileScopeName& name : Read(file).names) {
                const auto [first, isNew] = definers.emplace(name.name, std::pair{file, &name});
                const auto& [firstFile, firstName] = first->second;
                // The same alias of the same thing may be given again: a batch takes both.
                const bool sameAlias = !name.aliasOf.empty() && name.aliasOf == firstName->aliasOf;
                if (!isNew && firstFile != file && !sameAlias && !together(firstFile, file)) {
                    shared.push_back(target + ": " + firstFile + " and " + file + " both define " + name.name);
                }
            }
        }
    }
    return shared;
}

// A source's own name in a namespace hides, in a batch, the same word that a header gives in a
// namespace inside it, from every source of the batch that names the header's through a
// using-directive: the source's is found first, without a word from the compiler.
std::vector<std::string> SharedNameChecker::Hidden(
    const std::set<std::string>& files,
    const std::function<bool(const std::string&, const std::string&)>& usedBeside) const
{
    std::vector<std::string> hidden;
    for (const std::string& header : files) {
        if (!header.ends_with(".h")) continue;
        for (const FileScopeName& inner : Read(header).names) {
            const std::string word = LastWord(inner.name);
            for (const std::string& source : files) {
                if (!source.ends_with(".cpp") || !usedBeside(header, source)) continue;
                for (const FileScopeName& outer : Read(source).names) {
                    if (LastWord(outer.name) != word || outer.name == inner.name) continue;
                    if (!outer.aliasOf.empty() && outer.aliasOf == inner.aliasOf) continue;  // the same thing
                    const std::string space = outer.name.substr(0, outer.name.size() - word.size());
                    if (!inner.name.starts_with(space)) continue;
                    const std::string line = source + "'s " + outer.name + " hides " + header + "'s " + inner.name +
                                             " in a batch; name it after its file";
                    // Overloads of one name on both sides meet once.
                    if (std::find(hidden.begin(), hidden.end(), line) == hidden.end()) hidden.push_back(line);
                }
            }
        }
    }
    return hidden;
}

std::set<std::string> SharedNameChecker::WithIncludes(const std::string& file) const
{
    std::vector<std::string> pending{file};
    std::set<std::string> seen{file};
    while (!pending.empty()) {
        const std::string next = std::move(pending.back());
        pending.pop_back();
        for (const std::string& include : Read(next).includes) {
            if (seen.insert(include).second) pending.push_back(include);
        }
    }
    return seen;
}

const SharedNameChecker::Source& SharedNameChecker::Read(const std::string& file) const
{
    const auto known = sources_.find(file);
    if (known != sources_.end()) return known->second;
    std::ifstream in(top_ / file);
    std::stringstream text;
    text << in.rdbuf();
    Source source{FileScopeNames(text.str()), {}};
    std::istringstream lines(text.str());
    for (std::string line; std::getline(lines, line);) {
        const std::string include = QuotedInclude(line);
        if (include.empty()) continue;
        const std::string resolved = ResolveInclude(top_, (top_ / file).parent_path(), include);
        if (!resolved.empty()) source.includes.push_back(resolved);
    }
    return sources_.emplace(file, std::move(source)).first->second;
}

}  // namespace Layout
