#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PlayScript {

// The texts of the SDL text-input events that type `text`: each at most kMaxEventBytes long and
// cut between characters, as SDL cuts long input. Nothing when `text` is empty or not UTF-8
// (stray or truncated sequences, overlong forms, surrogates or code points past U+10FFFF).
std::optional<std::vector<std::string>> SplitTypedText(std::string_view text);

// An SDL text-input event holds 32 bytes with the terminating 0.
inline constexpr size_t kMaxEventBytes = 31;

}  // namespace PlayScript
