#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "model/command/Command.h"
#include "model/common/GameState.h"
#include "model/common/ObjectType.h"
#include "model/stage/StageUserParameter.h"
#include "session/NetworkCommand.h"
#include "session/OnlineRoomModel.h"
#include "session/ServerHandover.h"
#include "session/ServerTickThread.h"
#include "session/SessionClock.h"

namespace KwM::Scenes {

// The game the server steps: the authoritative world of one stage.
class ServerGame {
public:
    virtual ~ServerGame() = default;
    virtual void Update(const Game::CommandList& received) = 0;
    // Appends the world's outgoing game commands (one reference each) to the list.
    virtual void CollectStateCommands(Game::CommandList& commands) = 0;
    // The game's phase.
    virtual Game::GameState GetPhase() const = 0;
    virtual void Finalize() = 0;

    // The player whose heroine or trap the object id names: what a peer's command may act through.
    // Nothing for any other object, and for ids that name none.
    struct Owner {
        Game::ObjectType type;
        int32_t playerNumber;
    };
    virtual std::optional<Owner> FindOwner(int32_t objectId) const { return std::nullopt; }
};

// What the game of a stage is built from.
struct ServerGameStart {
    const std::vector<uint8_t>& stageBytes;
    int32_t stageId;
    // The room's setups as they were when the game was announced; the game keeps them.
    Game::Common::StageUserParameter& parameter;
    // No remote peer takes part: the debug commands act.
    bool offline;
};

// Builds the game; null, with the reason in error, when the bytes do not make a stage.
using ServerGameMaker = std::function<std::unique_ptr<ServerGame>(const ServerGameStart& start, std::string& error)>;

// What a server knows of its room beyond the room's own state.
struct SceneGameServerOptions {
    // The room is this process's own loop-back: its one member is the host.
    bool offline = false;
    // Whether a stage file exists for the stage id; when empty, every stage id that fits is taken.
    std::function<bool(int32_t stageId)> stageExists{};
    // The transport lets the host end a member's connection: members the room gives up on are let
    // go, freeing their places, and may come back as newcomers.
    bool releasesMembers = false;
};

// The authority of a hosted room: keeps the room, decides when the game starts, steps the game 60
// times a second on a thread of its own and queues session commands for the hosting client session
// to send. Everything but the tick runs on the main thread and takes the lock, except the hand-over
// of game commands and of queued commands, which never waits for a tick.
//
// What the peers send is checked here, where it enters: a member speaks only for itself and only
// while it is in the room, its choices are kept within their ranges, its game commands act only for
// its own player, and what one member may send is bounded. Only the host chooses the stage, and
// not while the start countdown runs. A game is played with the stage and the setups that were
// announced with its start; a heroine or traps chosen after it are kept for the next game, members
// who join meanwhile wait for the next game in the lobby, and members who leave keep their place
// until the game has ended. A member for whose
// setup a start has waited in vain leaves the room until it sends one that can be played. Where the
// transport can let members go, the room lets go of that member instead, and of a newcomer that
// has given no setup the game can be played with within the setup time or that finds the room
// full: none of them can hold a place, in the room or at the transport, by keeping itself alive.
class SceneGameServer {
public:
    enum State : int32_t { kLobby = 0, kBuilding = 1, kRunning = 2, kEnding = 3 };

    static constexpr int64_t kTickMicroseconds = ServerTickThread::kTickMicroseconds;
    static constexpr int32_t kStartCountdown = 180;
    static constexpr int32_t kEndCountdown = 60;
    static constexpr int32_t kBatchInterval = 6;

    using Options = SceneGameServerOptions;

    SceneGameServer(ServerGameMaker gameMaker, std::shared_ptr<SessionClock> clock = SessionClock::Steady(),
                    Options options = {});
    virtual ~SceneGameServer();
    SceneGameServer(const SceneGameServer&) = delete;
    SceneGameServer& operator=(const SceneGameServer&) = delete;

    // Before the thread starts: a fresh room for the stage (route letter << 16 | chapter << 8 |
    // difficulty) hosted by the member.
    bool Setup(int32_t stageId, int32_t hostMemberId);
    // Starts the tick thread; false when it already runs.
    bool Start();
    // Stops and joins the tick thread, then empties the queues and tears down the game.
    void Stop();
    bool IsRunning() const { return ticker.IsRunning(); }

    void SetHostId(int32_t memberId);
    // A member already in the room or waiting for it is not added again.
    void AddMember(int32_t memberId);
    void RemoveMember(int32_t memberId);
    // Applies the peer-to-host commands of a message that the member senderId sent. Messages of
    // anyone who is not in the room are ignored, and so is a command that names another member.
    void HandleClientCommands(const NetworkCommandList& commands, int32_t senderId);
    // Moves every queued command, in order, to the end of the list.
    void TakeOutgoing(NetworkCommandList& list);
    // Moves the members the room has let go, whose connections the transport is to end, to the end
    // of the list.
    void TakeReleased(std::vector<int32_t>& memberIds);
    // The stage file the hosting session loaded for the game that is starting.
    void HandOverStageBytes(const std::vector<uint8_t>& bytes);
    // The hosting session cannot load the stage of the game that is starting: the room goes back
    // to its lobby and its members are told why.
    void GiveUpStart();

    // One paced step; the tick thread calls it again and again.
    void Tick();

    State GetState() const;
    // Why the last game could not be built; empty when it could.
    std::string GetLastError() const;
    // A copy of the room as the server keeps it.
    OnlineRoomModel GetRoom() const;

private:
    // A member outside the room (it joined while a game ran, or was set aside), with the setup it
    // has sent meanwhile.
    struct WaitingMember {
        RoomMember member;
        Game::Common::PlayerSetup setup;
    };
    // What one member may still send.
    struct Allowance {
        double messages = 0.0;
        int64_t since = 0;
        size_t waitingGameCommands = 0;
        bool warned = false;
    };

    void Step();
    // Takes the member out of the room, or out of the lobby's waiting lists.
    void Forget(int32_t memberId);
    // The room gives up on the member: it is forgotten and its connection is to be ended.
    void LetGo(int32_t memberId, const char* why);
    void Release(int32_t memberId, const char* why);
    // Lets go of the newcomers that have given no playable setup within the setup time.
    void LetGoUnproven();
    bool HasPlayableSetup(int32_t memberId);
    void ApplyClientCommands(const NetworkCommandList& commands, int32_t senderId);
    void StepLobby();
    void StepBuilding();
    void StepRunning();
    void StartForDeparted();
    void StepEnding();
    void StartGame();
    // Back to the lobby after a game or a start given up: waiting members enter, departed ones go.
    void ReturnToLobby();
    // The announced game is not played: the members are told why and the room goes back to its lobby.
    void GiveUpGame(const char* error, const std::u16string& text);
    // The room's stage is one a member cannot play: the room takes the first stage, and says why.
    void ResetStageFor(const RoomMember& member);
    // Every member of the game has loaded it, or has left.
    bool AllLoaded() const;
    void ResetCountdown();
    void QueueSnapshot();
    void QueueMessage(const std::u16string& text);
    bool AllSetupsPlayable() const;
    // Ends a start that has waited too long for members' setups, naming those members.
    void GiveUpWaitingForSetups();
    RoomMember* FindMember(int32_t memberId);
    Game::Common::PlayerSetup* FindSetup(int32_t memberId);
    static WaitingMember* FindOutside(std::vector<WaitingMember>& outside, int32_t memberId);
    // A member set aside whose setup can now be played enters the room again, when it has room.
    void ReturnFromAside(WaitingMember& aside);
    bool SpendMessage(int32_t memberId);
    void ApplyCommand(NetworkCommand& command, int32_t senderId, bool& changed);
    void ApplySetupCommand(const NetworkCommand& command, RoomMember& member, Game::Common::PlayerSetup& setup);
    void SelectStage(const NetworkCommand_C2S_SelectStage& select);
    void TakeGameCommands(const NetworkCommand_C2S_GameCommand& batch, int32_t senderId);
    bool IsKnownStage(int32_t id);
    void ClearQueues();

    const ServerGameMaker gameMaker;
    const std::shared_ptr<SessionClock> clock;
    const Options options;

    mutable std::mutex lock;
    Game::CommandList incoming;
    NetworkCommandList outgoing;
    State state = kLobby;
    std::unique_ptr<ServerGame> game;
    OnlineRoomModel room;
    int32_t runningTicks = 0;
    int32_t countdown = kStartCountdown;
    int32_t stageId = 0;
    bool clearedBefore = true;
    bool startRequested = false;
    bool allReady = false;
    std::vector<uint8_t> stageBytes;
    int32_t endCountdown = kEndCountdown;
    std::string lastError;

    // The game announced last: its stage, its setups and its players' member ids (player number i
    // is roster[i]), all as they were at the announcement.
    int32_t gameStageId = 0;
    ReferencePtr<Game::Common::StageUserParameter> gameSetups;
    std::vector<int32_t> roster;
    int32_t buildingTicks = 0;
    int32_t setupWaitTicks = 0;  // lobby ticks a requested start has waited for setups
    std::vector<WaitingMember> waiting;
    // Members who let a start wait for their setups in vain: they are out of the room, so that they
    // cannot hold every start, until they send a setup the game can be played with.
    std::vector<WaitingMember> setAside;
    std::set<int32_t> departed;
    // Members let go of whose connections the transport has yet to end.
    std::vector<int32_t> released;
    // Where members are let go: the newcomers that have not yet given a playable setup, with when
    // they came.
    std::map<int32_t, int64_t> unproven;
    std::map<int32_t, Allowance> allowances;
    std::map<int32_t, bool> knownStages;

    ServerHandover handover;
    // Last, so that the thread is gone before what it ticks.
    ServerTickThread ticker;
};

}  // namespace KwM::Scenes
