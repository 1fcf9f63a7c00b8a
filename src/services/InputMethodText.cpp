/*
 * Walks UTF-16 text in steps of one character, so that cuts and offsets fall on character
 * boundaries. CharacterUnits sets the step of the forward walks, and a lone surrogate counts as a
 * character of one unit, so malformed text still ends every loop. Nothing is kept between calls.
 */
#include "services/InputMethodText.h"

namespace vrl::InputMethod {

namespace {

bool IsHigh(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLow(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The number of units of the character at `at`: 2 for a whole surrogate pair, else 1.
size_t CharacterUnits(std::u16string_view text, size_t at)
{
    // The position must lie inside the text. The bound check comes before the next unit is read,
    // so a high surrogate at the very end counts as one unit.
    return IsHigh(text[at]) && at + 1 < text.size() && IsLow(text[at + 1]) ? 2 : 1;
}

bool IsLone(std::u16string_view text, size_t at, size_t units)
{
    return units == 1 && (IsHigh(text[at]) || IsLow(text[at]));
}

}  // namespace

bool IsWholeUtf16(std::u16string_view text)
{
    for (size_t at = 0; at < text.size();) {
        const size_t units = CharacterUnits(text, at);
        if (IsLone(text, at, units)) {
            return false;
        }
        at += units;
    }
    return true;
}

std::u16string WholeCharacters(std::u16string_view text)
{
    std::u16string whole;
    whole.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const size_t units = CharacterUnits(text, at);
        if (!IsLone(text, at, units)) {
            whole.append(text.substr(at, units));
        }
        at += units;
    }
    return whole;
}

size_t PrefixThatFits(std::u16string_view text, size_t room)
{
    size_t end = 0;
    while (end < text.size()) {
        const size_t units = CharacterUnits(text, end);
        // For a pair followed by one letter, a room of 1 gives 0, a room of 2 gives 2 and a room
        // of 3 gives 3.
        if (end + units > room) {
            break;
        }
        end += units;
    }
    return end;
}

size_t LastCharacterStart(std::u16string_view text)
{
    if (text.empty()) {
        return 0;
    }
    const size_t last = text.size() - 1;
    return last > 0 && IsLow(text[last]) && IsHigh(text[last - 1]) ? last - 1 : last;
}

size_t UnitsOfCharacters(std::u16string_view text, int64_t characters)
{
    size_t at = 0;
    // For the same kind of text, 1 character gives offset 2, 2 give 3, and 9 stop at 3; a negative
    // count never enters the loop and gives 0.
    for (int64_t counted = 0; counted < characters && at < text.size(); ++counted) {
        at += CharacterUnits(text, at);
    }
    return at;
}

}  // namespace vrl::InputMethod
