#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// UTF-16 at the level of whole characters, so that no edit of a text box splits a surrogate pair.

namespace vrl::InputMethod {

// True when every high surrogate is followed by a low one and every low one follows a high one.
bool IsWholeUtf16(std::u16string_view text);

// The text without its lone surrogates.
std::u16string WholeCharacters(std::u16string_view text);

// The longest prefix of at most `room` units that does not end inside a surrogate pair.
size_t PrefixThatFits(std::u16string_view text, size_t room);

// The position of the last character (its first unit), or 0 for the empty text.
size_t LastCharacterStart(std::u16string_view text);

// The unit offset of the character boundary `characters` characters into the text (code points,
// as the desktop's input method counts them), clamped to 0 and the text's length.
size_t UnitsOfCharacters(std::u16string_view text, int64_t characters);

}  // namespace vrl::InputMethod
