#include "session/MemberName.h"

#include "session/NetworkCommands.h"

namespace KwM::Scenes {
namespace {

bool IsControl(char16_t unit) { return unit < 0x20 || (unit >= 0x7F && unit < 0xA0) || unit == 0x2028 || unit == 0x2029; }

// The ASCII space and the ideographic space, which Japanese names are typed with.
bool IsSpace(char16_t unit) { return unit == u' ' || unit == u'\u3000'; }

std::u16string_view WithoutSpacesAround(std::u16string_view text)
{
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::u16string WithoutControlCharacters(std::u16string_view text)
{
    std::u16string shown;
    shown.reserve(text.size());
    for (const char16_t unit : text) {
        if (!IsControl(unit)) {
            shown += unit;
        }
    }
    return shown;
}

std::u16string CappedText(std::u16string_view text, size_t cap)
{
    if (text.size() <= cap) return std::u16string(text);
    size_t length = cap;
    if (length > 0 && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) --length;
    return std::u16string(text.substr(0, length));
}

std::u16string CappedMemberName(std::u16string_view name) { return CappedText(name, RoomMember::kMaxNameLength); }

std::u16string UsableMemberName(std::u16string_view text)
{
    const std::u16string shown = WithoutControlCharacters(text);
    // Spaces in front would take the room of the name; a cap inside a run of spaces leaves some at
    // the end again.
    return std::u16string(WithoutSpacesAround(CappedMemberName(WithoutSpacesAround(shown))));
}

}  // namespace KwM::Scenes
