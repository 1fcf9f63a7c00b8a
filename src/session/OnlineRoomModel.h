#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "model/common/Listening.h"
#include "model/common/ReferenceObject.h"
#include "model/stage/StageUserParameter.h"
#include "session/NetworkCommands.h"

namespace KwM::Scenes {

class SceneGameClient;

// Runs a copy of the callback when one is set, so that a callback may clear or replace itself (a
// screen clears the callbacks it installed from inside them).
template <typename... Args>
void RunCallback(const std::function<void(Args...)>& callback, Args... args)
{
    if (!callback) return;
    const std::function<void(Args...)> running = callback;
    running(args...);
}

// What the screen that shows a room hears of it, installed through its door (Listening); each fires
// only while installed. A copy of a room is heard by nobody, and a room given another's values (the
// server's room begun anew) keeps who hears it.
struct RoomNotices {
    RoomNotices() = default;
    RoomNotices(const RoomNotices&) = default;
    RoomNotices& operator=(const RoomNotices&) { return *this; }

    // Fired by the session once the game's client world exists.
    Notice<> gameStarted;
    // Fired by a snapshot that changes the countdown from a multiple of 60.
    Notice<> countdownTick;
    // Fired after every snapshot.
    Notice<> roomUpdated;
    // Fired by the room screen itself when the player leaves the room.
    Notice<> leaveRoom;
    Notice<> hostLeft;
    Notice<> connectionLost;
    // Fired after every chat line.
    Notice<> chat;
};

// A room as one peer sees it (owned by its client session) or as the host's server keeps it (owned
// by no session). Member i of the room owns setup i of the parameter.
//
// A peer's copy changes only through the host's snapshots: the host's stage, route and difficulty
// steps and the chat send wishes to the host's server, and the change comes back with the next
// snapshot.
class OnlineRoomModel : public RoomNotices {
public:
    static constexpr size_t kChatLines = 3;
    // What a snapshot from the host may hold; a snapshot beyond it is refused whole.
    static constexpr size_t kMaxMembers = 8;
    // Directions of the difficulty and stage steps: one down or back, one up or on.
    static constexpr int32_t kBackward = 0;
    static constexpr int32_t kForward = 1;
    // Shown while no countdown runs.
    static constexpr const char16_t* kWaitingText = u"全てのプレイヤーの準備が\n完了したら開始されます";

    explicit OnlineRoomModel(SceneGameClient* session = nullptr) : session(session) {}

    // Once a frame, from the room screen: updates the process's sessions (the snapshots, chat lines
    // and the game start of this model arrive inside), then reports a lost connection (and closes
    // the session) or a departed host, the first of them only.
    void Update();

    // True when every member has cleared the stage on that difficulty, and for a room without members.
    bool IsStageSelectableByAll(uint16_t route, int32_t chapterNumber, int32_t difficultyLevel) const;
    // True when every member has cleared some stage of the route, and for a room without members.
    bool IsStageKnownByAll(uint16_t route) const;

    // The host's choice steps: the next difficulty, the other route or the next stage that every
    // member may play. They do nothing on a guest's screen, while the countdown runs or without a
    // session: only the host chooses the stage, and not once every member has readied for one.
    void ChangeDifficulty(int32_t direction);
    void ToggleRoute();
    void ChangeStage(int32_t direction);
    // Whether the choice steps act on this screen; the room shows its stage controls only then.
    bool CanChoose() const;

    // Sends the text, without trailing blanks and after the player's name, to the host, which
    // relays it to every member; a blank text is not sent.
    void SendChat(const std::u16string& text);
    // Keeps the last three lines, then fires the chat callback.
    void AddChatLine(const std::u16string& text);
    const std::deque<std::u16string>& GetChatLines() const { return chatLines; }
    // The seconds left while counting, otherwise the waiting text.
    std::u16string GetReadyText() const;

    // A snapshot for the peers. Its parameter is a copy: the snapshot is encoded on the main thread
    // while the server thread may change the room's own parameter.
    ReferencePtr<NetworkCommand_S2C_SerializeRoom> MakeSerializeRoomCommand() const;
    // Why a snapshot from the host cannot be taken; empty when it can.
    static std::string SnapshotFault(const NetworkCommand_S2C_SerializeRoom& snapshot);
    // Takes the host's snapshot and fires the countdown-tick and room-updated callbacks; a faulty
    // snapshot is reported on standard error and changes nothing (the result is then false).
    bool ApplySnapshot(const NetworkCommand_S2C_SerializeRoom& snapshot);
    // A room of its own: same values, its own copy of the parameter.
    OnlineRoomModel Copy() const;
    // The start of a game spends every member's readiness and ends the countdown: until they
    // ready again nobody is, so that a room seen after the game shows nobody ready even when the
    // host went before it could say so.
    void SpendReadiness();

    SceneGameClient* session;
    // Set once the connection-lost or host-left callback has fired: neither fires again.
    bool notified = false;
    int32_t hostMemberId = -1;
    uint16_t routeLetter = 'F';
    int32_t chapter = 1;
    int32_t difficulty = 1;
    bool counting = false;
    int32_t countdown = 0;
    std::vector<RoomMember> members;
    ReferencePtr<Game::Common::StageUserParameter> parameter = MakeReference<Game::Common::StageUserParameter>();

private:
    void SendChoice(uint16_t route, int32_t chapterNumber, int32_t difficultyLevel) const;
    void NotifyOnce(const Notice<>& callback);

    std::deque<std::u16string> chatLines;
};

}  // namespace KwM::Scenes
