#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "model/common/Command.h"
#include "model/common/StageUserParameter.h"
#include "session/NetworkCommand.h"
#include "session/OnlineRoomModel.h"
#include "session/SessionClock.h"

namespace KwM::Scenes {

// The game the server steps: the authoritative world of one stage.
class ServerGame {
public:
    static constexpr int32_t kPhaseCleared = 4;
    static constexpr int32_t kPhaseFailed = 5;

    virtual ~ServerGame() = default;
    virtual void Update(const Game::CommandList& received) = 0;
    // Appends the world's outgoing game commands (one reference each) to the list.
    virtual void CollectStateCommands(Game::CommandList& commands) = 0;
    virtual int32_t GetPhase() const = 0;
    virtual void Finalize() = 0;
};

// Builds the game of a stage from the stage file's bytes and the room's setups; null, with the
// reason in error, when the bytes do not make a stage.
using ServerGameMaker = std::function<std::unique_ptr<ServerGame>(
    const std::vector<uint8_t>& stageBytes, int32_t stageId, Game::Common::StageUserParameter& parameter,
    std::string& error)>;

// The authority of a hosted room: keeps the room, decides when the game starts, steps the game 60
// times a second on a thread of its own and queues session commands for the hosting client session
// to send. Everything but the tick runs on the main thread and takes the lock, except the hand-over
// of game commands and of queued commands, which never waits for a tick.
class SceneGameServer {
public:
    enum State : int32_t { kLobby = 0, kBuilding = 1, kRunning = 2, kEnding = 3 };

    static constexpr int64_t kTickMicroseconds = 16666;
    static constexpr int32_t kStartCountdown = 180;
    static constexpr int32_t kEndCountdown = 60;
    static constexpr int32_t kBatchInterval = 6;

    SceneGameServer(ServerGameMaker gameMaker, std::shared_ptr<SessionClock> clock = SessionClock::Steady());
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
    bool IsRunning() const { return running.load(); }

    void SetHostId(int32_t memberId);
    void AddMember(int32_t memberId);
    void RemoveMember(int32_t memberId);
    // Applies the peer-to-host commands of a received message. A command that names a member other
    // than its sender (when the transport knows the sender) is ignored.
    void HandleClientCommands(const NetworkCommandList& commands, int32_t senderId);
    // Moves every queued command, in order, to the end of the list.
    void TakeOutgoing(NetworkCommandList& list);
    // The stage file the hosting session loaded for the game that is starting.
    void HandOverStageBytes(const std::vector<uint8_t>& bytes);

    // One paced step; the tick thread calls it again and again.
    void Tick();

    State GetState() const;
    // Why the last game could not be built; empty when it could.
    std::string GetLastError() const;
    // A copy of the room as the server keeps it.
    OnlineRoomModel GetRoom() const;

private:
    void Pace();
    void Step();
    bool HandInGameCommands(const NetworkCommandList& commands);
    void StepLobby();
    void StepBuilding();
    void StepRunning();
    void StepEnding();
    void ResetCountdown();
    void QueueSnapshot();
    bool AllSetupsPlayable() const;
    RoomMember* FindMember(int32_t memberId);
    void ApplyCommand(NetworkCommand& command, bool& changed);
    void ClearQueues();

    const ServerGameMaker gameMaker;
    const std::shared_ptr<SessionClock> clock;

    mutable std::mutex lock;
    Game::CommandList incoming;
    NetworkCommandList outgoing;
    State state = kLobby;
    std::unique_ptr<ServerGame> game;
    OnlineRoomModel room;
    int32_t runningTicks = 0;
    int64_t lastTick = 0;  // touched by the tick thread only
    int32_t countdown = kStartCountdown;
    int32_t stageId = 0;
    bool clearedBefore = true;
    bool startRequested = false;
    bool allReady = false;
    std::vector<uint8_t> stageBytes;
    int32_t endCountdown = kEndCountdown;
    std::string lastError;

    // The hand-over between the main thread and the tick: game commands received since the last
    // tick took them, and the commands the ticks queued. Held only to move them.
    std::mutex handoverLock;
    Game::CommandList handedIn;
    NetworkCommandList handedOut;

    std::atomic<bool> running{false};
    std::thread thread;
};

}  // namespace KwM::Scenes
