#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "session/MemberName.h"
#include "session/NetworkCommands.h"

// What the online room shows of its model: icon paths, the member and route texts, the chat log
// and the chat input. Names, chat lines and the ids come from peers, so every value is taken as
// it comes: ids outside the tables fall back to the generic icons and control characters are not
// shown.
namespace Kw::Scenes {

// The chat input holds at most this many UTF-16 units.
inline constexpr size_t kRoomChatInputUnits = 20;

// The icon of a member's heroine: the generic "Player" icon while none is chosen (128) and for an
// id without an image key.
std::u16string RoomHeroineIconPath(int32_t heroine);
// The icon of a trap slot: the generic "Trap" icon for an empty slot (0) and for an id without an
// image key.
std::u16string RoomTrapIconPath(int32_t trap);

// The member's name, followed by " (準備完了)" while the member is ready.
std::u16string RoomMemberLine(const KwM::Scenes::RoomMember& member);
// "トレシリールート" for route 'T', "フリンブルルート" for any other.
std::u16string RoomRouteName(uint16_t routeLetter);
// Every line followed by a line break.
std::u16string RoomChatLog(const std::deque<std::u16string>& lines);

using KwM::Scenes::WithoutControlCharacters;
// The first kRoomChatInputUnits units of the text, one fewer when the cut would split a surrogate
// pair.
std::u16string CutRoomChatInput(std::u16string_view text);

}  // namespace Kw::Scenes
