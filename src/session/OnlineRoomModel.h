#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "model/common/ReferenceObject.h"
#include "model/common/StageUserParameter.h"
#include "session/NetworkCommands.h"

namespace KwM::Scenes {

class SceneGameClient;

// A room as one peer sees it (owned by its client session) or as the host's server keeps it (owned
// by no session). Member i of the room owns setup i of the parameter.
class OnlineRoomModel {
public:
    static constexpr size_t kChatLines = 3;

    explicit OnlineRoomModel(SceneGameClient* owner = nullptr) : owner(owner) {}

    // A snapshot for the peers. Its parameter is a copy: the snapshot is encoded on the main thread
    // while the server thread may change the room's own parameter.
    ReferencePtr<NetworkCommand_S2C_SerializeRoom> MakeSerializeRoomCommand() const;
    // A room of its own: same values, its own copy of the parameter.
    OnlineRoomModel Copy() const;
    // True when every member has cleared the stage on that difficulty, and for a room without members.
    bool IsStageSelectableByAll(uint16_t route, int32_t chapterNumber, int32_t difficultyLevel) const;
    // Keeps the last three lines.
    void AddChatLine(const std::u16string& text);
    const std::deque<std::u16string>& GetChatLines() const { return chatLines; }

    SceneGameClient* owner;
    int32_t hostMemberId = -1;
    uint16_t routeLetter = 'F';
    int32_t chapter = 1;
    int32_t difficulty = 1;
    bool counting = false;
    int32_t countdown = 0;
    std::vector<RoomMember> members;
    ReferencePtr<Game::Common::StageUserParameter> parameter = MakeReference<Game::Common::StageUserParameter>();

    std::function<void()> gameStarted;
    std::function<void()> gameStartedLate;
    std::function<void()> countdownStep;
    std::function<void()> roomChanged;
    std::function<void()> chatAdded;

private:
    std::deque<std::u16string> chatLines;
};

}  // namespace KwM::Scenes
