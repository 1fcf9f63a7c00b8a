#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace Layout {

// An operation that only its door may perform: a layout check finds it anywhere else. It is looked
// for in the code with its comments and texts blanked, so that they may name what they like.
struct RawOperation {
    std::string name;    // what a finding calls it, and a word every line that holds it holds
    std::regex pattern;  // where it stands in a line of the code
    std::function<bool(const std::string& file)> owns;  // the files (from the top) that may perform it
    // Whether a match is the operation after all (a declaration, or a look-alike of another arity,
    // is not), given the whole code and where the match ends in it; every match counts where this
    // is empty.
    std::function<bool(const std::string& code, size_t end, const std::smatch& match)> counts;
};

// The C++ files under the given folders of the tree, each read once and searched for every
// operation; a finding is "<file>:<line>: <name>", the file from the top of the tree.
class RawOperationScan {
public:
    RawOperationScan(std::filesystem::path top, std::vector<std::string> folders);

    std::vector<std::string> Find(const std::vector<RawOperation>& operations) const;

private:
    std::filesystem::path top_;
    std::vector<std::string> folders_;
};

// The text with its comments and string literals blanked, its lines kept where they were.
std::string CodeOnly(const std::string& text);

// The findings one to a line, for a check that names them all when it fails.
std::string Lines(const std::vector<std::string>& findings);

}  // namespace Layout
