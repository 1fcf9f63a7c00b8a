#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace eng::core {

// The look-up key of a path inside the mounts: "\" read as "/", empty and "." parts dropped, ASCII
// letters in lower case. Paths with a ".." part, a NUL or nothing left are refused (nullopt), so
// a path read from data can never leave a mounted folder.
std::optional<std::string> PackagePathKey(std::string_view utf8Path);

}  // namespace eng::core
