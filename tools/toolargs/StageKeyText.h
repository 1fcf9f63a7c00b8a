#pragma once

#include <optional>
#include <string_view>

// A stage key as people write it: a capital route letter and a chapter of two digits, 01 to 99
// ("F02"); nothing for any other word.
struct StageKeyText {
    char16_t route;
    int chapter;

    static std::optional<StageKeyText> Parse(std::string_view word);
};
