#pragma once

#include <string>
#include <vector>

namespace Layout {

// The text with its comments and its string and character literals blanked, as the compiler reads
// them (raw strings and digit separators too), its lines kept where they were.
std::string CodeOnly(const std::string& text);

// The findings one to a line, for a check that names them all when it fails.
std::string Lines(const std::vector<std::string>& findings);

}  // namespace Layout
