/*
 * Builds the strings and icon paths that the room layer puts on screen, from values passed in and
 * the shared text table, keeping no state of its own. Both icon functions turn an id into a table
 * key and hand it to one path builder. The text functions strip control characters before adding
 * their own marks or line breaks.
 */
#include "online/OnlineRoomDisplay.h"

#include "data/TextTable.h"
#include "services/InputMethodText.h"

namespace Kw::Scenes {

namespace {

constexpr std::u16string_view kIconFolder = u"UI/StageSelectIcon/StageSelectIcon_";
constexpr std::u16string_view kIconExtension = u".png";
constexpr std::u16string_view kGenericHeroine = u"Player";
constexpr std::u16string_view kGenericTrap = u"Trap";
constexpr std::u16string_view kReadyMark = u" (準備完了)";
constexpr int32_t kNoHeroine = 128;

std::u16string IconPath(std::u16string_view key)
{
    std::u16string path(kIconFolder);
    path += key;
    path += kIconExtension;
    return path;
}

}  // namespace

std::u16string RoomHeroineIconPath(int32_t heroine)
{
    // The empty-slot id skips the table, and an empty key then selects the generic one: 128 gives
    // "UI/StageSelectIcon/StageSelectIcon_Player.png".
    const auto& key = heroine == kNoHeroine ? std::u16string() : TextTable::Instance().GetHeroineKey(heroine);
    return IconPath(key.empty() ? kGenericHeroine : std::u16string_view(key));
}

std::u16string RoomTrapIconPath(int32_t trap)
{
    const auto& key = trap == 0 ? std::u16string() : TextTable::Instance().GetTrapKey(trap);
    return IconPath(key.empty() ? kGenericTrap : std::u16string_view(key));
}

std::u16string RoomMemberLine(const KwM::Scenes::RoomMember& member)
{
    auto line = WithoutControlCharacters(member.name);
    if (member.ready) {
        line += kReadyMark;
    }
    return line;
}

std::u16string RoomRouteName(uint16_t routeLetter)
{
    return routeLetter == u'T' ? u"トレシリールート" : u"フリンブルルート";
}

std::u16string RoomChatLog(const std::deque<std::u16string>& lines)
{
    std::u16string log;
    for (const auto& line : lines) {
        // Stripped line by line, since the separators added here must stay in the log.
        log += WithoutControlCharacters(line);
        log += u'\n';
    }
    return log;
}

std::u16string CutRoomChatInput(std::u16string_view text)
{
    // With a surrogate pair at indices 19 and 20, the cut keeps 19 units.
    return std::u16string(text.substr(0, vrl::InputMethod::PrefixThatFits(text, kRoomChatInputUnits)));
}

}  // namespace Kw::Scenes
