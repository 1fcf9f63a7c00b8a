#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng::core {

// The look-up key of a path inside the mounts: "\" read as "/", empty and "." parts dropped, ASCII
// letters in lower case. Paths with a ".." part, a NUL or nothing left are refused (nullopt), so
// a path read from data can never leave a mounted folder.
std::optional<std::string> PackagePathKey(std::string_view utf8Path);

// The most bytes a file of the key's kind (its extension) may hold: tables, stages, scripts,
// layouts and effects a few megabytes; pictures one texture of the largest side; sounds five
// minutes of the richest WAV the decoder takes; fonts a large CJK collection; anything else
// kMaxFileBytes. A larger file is damaged, and nothing is read or reserved for it, so a
// package's deflate bomb costs at most its kind's share.
uint64_t MaxFileBytes(std::string_view key);

}  // namespace eng::core
