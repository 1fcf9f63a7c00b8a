// Decodes the input as session commands from a host, applies every room snapshot and chat line to a
// room model as a peer does, and runs what the room then holds through the room screen's selection
// of icons and texts: every id picks an icon file of the icon folder, and no name, chat line or
// route shows a control character.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "FuzzInput.h"
#include "data/TextTable.h"
#include "online/OnlineRoomDisplay.h"
#include "session/NetworkCommand.h"
#include "session/NetworkCommands.h"
#include "session/OnlineRoomModel.h"

namespace {

using namespace KwM::Scenes;

bool HasControl(std::u16string_view text)
{
    for (const char16_t unit : text) {
        if (unit < 0x20 || (unit >= 0x7F && unit <= 0x9F)) return true;
    }
    return false;
}

void CheckIcon(const std::u16string& path)
{
    const std::u16string folder = u"UI/StageSelectIcon/StageSelectIcon_";
    Check(path.size() > folder.size() + 4 && path.starts_with(folder) && path.ends_with(u".png"));
    Check(path.find(u'/', folder.size()) == std::u16string::npos);
}

void ShowRoom(const OnlineRoomModel& room)
{
    for (const auto& member : room.members) {
        Check(!HasControl(Kw::Scenes::RoomMemberLine(member)));
    }
    for (const auto& setup : room.parameter->setups) {
        CheckIcon(Kw::Scenes::RoomHeroineIconPath(setup.heroine));
        for (const auto trap : setup.trapIds) CheckIcon(Kw::Scenes::RoomTrapIconPath(trap));
    }
    Check(!HasControl(Kw::Scenes::RoomRouteName(room.routeLetter)));
    TextTable::Instance().GetStageName(static_cast<char16_t>(room.routeLetter), room.chapter);
    const auto log = Kw::Scenes::RoomChatLog(room.GetChatLines());
    Check(std::count(log.begin(), log.end(), u'\n') == static_cast<std::ptrdiff_t>(room.GetChatLines().size()));
    for (const auto& line : room.GetChatLines()) {
        Check(Kw::Scenes::CutRoomChatInput(line).size() <= Kw::Scenes::kRoomChatInputUnits);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NetworkCommandList commands;
    if (!NetworkCommand::ReadList(std::span<const uint8_t>(data, size), commands)) return 0;
    OnlineRoomModel room;
    for (const auto& command : commands) {
        if (const auto* snapshot = NetworkCommandCast<NetworkCommand_S2C_SerializeRoom>(command.get())) {
            room.ApplySnapshot(*snapshot);
        } else if (const auto* chat = NetworkCommandCast<NetworkCommand_S2C_Message>(command.get())) {
            room.AddChatLine(chat->text);
        }
        ShowRoom(room);
    }
    return 0;
}
