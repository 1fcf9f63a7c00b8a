#include "session/OnlineRoomModel.h"

#include <algorithm>

namespace KwM::Scenes {

namespace {

ReferencePtr<Game::Common::StageUserParameter> CopyParameter(const Game::Common::StageUserParameter& parameter)
{
    auto copy = MakeReference<Game::Common::StageUserParameter>();
    copy->difficulty = parameter.difficulty;
    copy->clearedBefore = parameter.clearedBefore;
    copy->setups = parameter.setups;
    return copy;
}

}  // namespace

OnlineRoomModel OnlineRoomModel::Copy() const
{
    OnlineRoomModel copy = *this;
    copy.parameter = CopyParameter(*parameter);
    return copy;
}

ReferencePtr<NetworkCommand_S2C_SerializeRoom> OnlineRoomModel::MakeSerializeRoomCommand() const
{
    auto snapshot = MakeReference<NetworkCommand_S2C_SerializeRoom>();
    snapshot->hostMemberId = hostMemberId;
    snapshot->routeLetter = routeLetter;
    snapshot->chapter = chapter;
    snapshot->counting = counting;
    snapshot->countdown = countdown;
    snapshot->members = members;
    snapshot->parameter = CopyParameter(*parameter);
    return snapshot;
}

bool OnlineRoomModel::IsStageSelectableByAll(uint16_t route, int32_t chapterNumber, int32_t difficultyLevel) const
{
    return std::ranges::all_of(members, [&](const RoomMember& member) {
        return std::ranges::any_of(member.stages, [&](const StageEntry& entry) {
            return entry.routeLetter == route && entry.difficulty == difficultyLevel &&
                   entry.firstChapter <= chapterNumber && chapterNumber <= entry.lastChapter;
        });
    });
}

void OnlineRoomModel::AddChatLine(const std::u16string& text)
{
    chatLines.push_back(text);
    if (chatLines.size() > kChatLines) chatLines.pop_front();
    if (chatAdded) chatAdded();
}

}  // namespace KwM::Scenes
