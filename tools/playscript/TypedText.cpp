/*
 * Checks text as UTF-8 one character at a time and packs whole characters into pieces of at most
 * kMaxEventBytes; a single malformed sequence refuses the whole text.
 */
#include "TypedText.h"

#include <cstdint>

namespace PlayScript {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
size_t SequenceLength(std::string_view text)
{
    // Unsigned, so that bytes from 0x80 up do not compare as negative. `text` must not be empty.
    const auto byte = [&text](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t lead = byte(0);
    if (lead < 0x80) {
        return 1;
    }
    size_t length = 0;
    uint32_t codePoint = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    // The smallest code point for each length, to refuse overlong forms: C0 80 decodes to 0, below
    // the 0x80 that two bytes require.
    constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return codePoint < kSmallest[length] || surrogate || codePoint > 0x10FFFF ? 0 : length;
}

}  // namespace

std::optional<std::vector<std::string>> SplitTypedText(std::string_view text)
{
    if (text.empty()) {
        return std::nullopt;
    }
    std::vector<std::string> events(1);
    while (!text.empty()) {
        const size_t length = SequenceLength(text);
        if (length == 0) {
            return std::nullopt;
        }
        // Eleven 3-byte characters take 33 bytes: ten fill 30, and the eleventh starts a second
        // event.
        if (events.back().size() + length > kMaxEventBytes) {
            events.emplace_back();
        }
        events.back() += text.substr(0, length);
        text.remove_prefix(length);
    }
    return events;
}

}  // namespace PlayScript
