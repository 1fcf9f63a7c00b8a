#pragma once

#include <string>
#include <string_view>

// The rules every member name and peer text keeps, whoever wrote it: no control characters that
// would break the lines it is shown in, and no more units than a room keeps of a name.
namespace KwM::Scenes {

// The text without C0 and C1 control characters (line breaks included), DEL and the line and
// paragraph separators.
std::u16string WithoutControlCharacters(std::u16string_view text);
// The first `cap` units of the text, one fewer when the cut would split a surrogate pair.
std::u16string CappedText(std::u16string_view text, size_t cap);
// The first RoomMember::kMaxNameLength units of the name, cut as CappedText cuts.
std::u16string CappedMemberName(std::u16string_view name);
// A name this player may go by: without control characters, without the spaces around it and
// capped as a room caps names; empty when nothing is left.
std::u16string UsableMemberName(std::u16string_view text);

}  // namespace KwM::Scenes
