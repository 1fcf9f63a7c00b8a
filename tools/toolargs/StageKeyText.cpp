/*
 * Takes exactly three characters: "F02" gives route F and chapter 2, while "f02", "F2", "F002" and
 * "F00" all give nothing.
 */
#include "StageKeyText.h"

std::optional<StageKeyText> StageKeyText::Parse(std::string_view word)
{
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (word.size() != 3 || word[0] < 'A' || word[0] > 'Z' || !digit(word[1]) || !digit(word[2])) {
        return std::nullopt;
    }
    const int chapter = (word[1] - '0') * 10 + (word[2] - '0');
    if (chapter == 0) {
        return std::nullopt;
    }
    return StageKeyText{static_cast<char16_t>(word[0]), chapter};
}
