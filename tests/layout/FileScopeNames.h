#pragma once

#include <string>
#include <vector>

namespace Layout {

struct FileScopeName {
    std::string name;     // with the named namespaces around it
    std::string aliasOf;  // what an alias stands for, its words joined by spaces; empty for any other name
};

// The names a C++ source file defines at file scope, each with the named namespaces around it
// ("KwM::Game::kBodyRadius"; an anonymous namespace adds nothing, as it adds nothing in a unity
// batch, where every file's anonymous namespace is one): constants and variables, functions,
// classes, enums and their unscoped enumerators, aliases, GoogleMock's matchers and actions, and the
// macros the file leaves defined ("#define NAME"). Definitions of members (`Class::Name`),
// specialisations, forward declarations, using-declarations and using-directives define no name of
// the file's own, and neither do GoogleTest's test macros. It reads the tree's own style, not every
// C++ program: comments, literals and the preprocessor's other lines are skipped, and a brace that
// follows no namespace is skipped whole.
std::vector<FileScopeName> FileScopeNames(const std::string& source);

}  // namespace Layout
