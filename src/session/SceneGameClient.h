#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/client/World.h"
#include "model/stage/Stage.h"
#include "model/stage/StageCallback.h"
#include "session/NetworkCommands.h"
#include "session/OnlineRoomModel.h"
#include "session/SceneGameServer.h"
#include "session/network/Client.h"

namespace KwM::Scenes {

// What the online screens are to tell the player about the session. Each waits, in the order it
// was raised, until a screen that shows it has shown it, whatever happens in between.
enum class RoomNotice {
    // This peer's stage file of the starting game did not load: raised as the start arrives (in the
    // room). Shown by the room, or by the lounge when the room was left before it could.
    kStageNotLoaded,
    // The game this peer had started is not played: the host's room went back to its lobby. Raised
    // by the return to the room and shown by the room alone: it speaks of that room and of its chat,
    // so it goes with the room when the room is left (the lounge then tells why).
    kGameGivenUp,
    // The host left the room this peer was in: raised by the departure in the room or in a game (its
    // end and the room's fade-in included), shown by the lounge the room then leaves for.
    kHostLeft,
};

// The screens that show the session's notices.
enum class NoticeScreen { kRoom, kLounge };

// Whether the screen shows the notice.
bool ShowsNotice(NoticeScreen screen, RoomNotice notice);

enum ClientStateType : int32_t {
    kClientDisconnected = 0,
    kClientConnecting = 1,
    kClientConnected = 2,
    kClientEntering = 3,
    kClientInRoom = 4,
    kClientLeaving = 5,
    kClientInGame = 6,
};

// The session of one peer: owns its transport, its view of the room and, while a game runs, the
// stage and the client world; on the hosting peer also the server and its tick thread. Main thread
// only; transport callbacks arrive inside Update.
class SceneGameClient {
public:
    struct Settings {
        std::shared_ptr<Game::Common::StageCallback> stageLoaders;
        ServerGameMaker serverGameMaker;  // used when this peer hosts
        int32_t minimapWidth = 128;
        int32_t minimapHeight = 128;
        int32_t transportKind = Network::kNativeTransport;
        int32_t transportMode = 0;
        std::shared_ptr<SessionClock> clock = SessionClock::Steady();
        // Makes the transport in place of the kind and mode, for tests and fuzzing.
        std::function<std::unique_ptr<Network::Client>()> makeTransport;
        // Whether the hosted server ticks on a thread of its own; without it the caller ticks it.
        bool serverThread = true;
    };

    SceneGameClient();
    virtual ~SceneGameClient();
    SceneGameClient(const SceneGameClient&) = delete;
    SceneGameClient& operator=(const SceneGameClient&) = delete;

    // Makes the transport; false when the transport kind has none.
    bool Init(Settings settings);
    // Begins connecting; on success the session is connecting.
    bool Connect();
    void Update();
    // Hosts a room for the stage (route letter << 16 | chapter << 8 | difficulty): starts the server.
    bool HostRoom(const std::u16string& roomName, int32_t stageId);
    bool JoinRoom(const std::u16string& roomName);
    void LeaveRoom();
    // Leaves a room whose entry never completed (no snapshot came), back to connected.
    void AbandonEntering();
    void Close();
    void DisconnectAndWait();
    // Back to the room after a game: the world is shut down and the member's cleared stages go out
    // again; a hosted online room opens to peers again.
    void ReturnToRoom();

    void SendReady();
    void SendCancelReady();
    // This player's name, heroine and traps as the save data holds them (after a loadout change).
    void SendPlayerSetup();
    void SendSelectStage(uint16_t routeLetter, int32_t chapter, int32_t difficulty);
    void SendMessage(const std::u16string& text);
    void SendFinishLoading();
    void SendSelectCompleted(bool clearedBefore);
    void SendStartGame();

    ClientStateType GetState() const { return state; }
    // This peer's member id in its room; -1 outside one.
    int32_t OwnId() const { return transport ? transport->GetOwnId() : -1; }
    Game::World* GetWorld() const { return world.get(); }
    const OnlineRoomModel& GetRoom() const { return *room; }
    // The room as this peer sees it; a host, join or leave gives the session a new one.
    std::shared_ptr<OnlineRoomModel> GetRoomModel() const { return room; }
    bool HasServer() const { return server != nullptr; }
    SceneGameServer* GetServer() const { return server.get(); }
    // The clock the hosted server ticks by, which the battle's steps go by too.
    const std::shared_ptr<SessionClock>& GetClock() const { return settings.clock; }
    // The transport's list of the room service's rooms; empty without a transport.
    const std::vector<Network::RoomInfo>& GetRoomList() const;
    // Why the transport's last connection failed or ended; nothing known without a transport.
    Network::ConnectionEnd GetConnectionEnd() const
    {
        return transport ? transport->GetConnectionEnd() : Network::ConnectionEnd();
    }
    // Why its last entry into a room failed, where it can tell.
    Network::ConnectionEnd GetEntryEnd() const
    {
        return transport ? transport->GetEntryEnd() : Network::ConnectionEnd();
    }
    // The room's host has gone: set by its departure once the room is entered (in the room or in a
    // game), cleared by the next host, join or leave.
    bool IsHostLeft() const { return hostLeft; }
    // Another member left a game before it ended (loading or playing); the next game, the return
    // to the room or the next room clears it. One that leaves after the end, or in the room, has
    // left the room: the host's next snapshot shows the room without it.
    bool IsMemberLost() const { return memberLost; }
    // The game this peer plays cannot go on: the connection is lost, or the host or another member
    // left it before it ended. A game that has ended goes back to its room all the same.
    bool IsGameLost() const { return state == kClientDisconnected || memberLost || (hostLeft && IsGameUnfinished()); }
    bool IsAllLoaded() const { return allLoaded; }
    // Why the last game could not start on this peer; empty when it could.
    const std::string& GetStartError() const { return startError; }
    // The game this peer plays was given up before it ended: the battle returns to the room.
    bool IsGameGivenUp() const { return gameGivenUp; }
    // Puts the notice behind those still to be shown.
    void RaiseNotice(RoomNotice notice) { notices.push_back(notice); }
    // The oldest notice still to be shown, taken, when the screen shows it; nothing when there is
    // none or when it is another screen's: it waits for that screen, and the later ones behind it.
    std::optional<RoomNotice> TakeNotice(NoticeScreen screen);
    size_t PendingServerBatches() const { return serverBatches.size(); }
    // Server batches applied to the current client world.
    int64_t AppliedServerBatches() const { return appliedBatches; }
    // A game this peer joined runs on and the host has sent nothing for kHostSilence: the game
    // stands still here until the host speaks again or the connection is given up. Never on the
    // host, and not once the game has ended, when the host has nothing more to send.
    bool IsHostSilent() const;
    // The host's server sends the game's state ten times a second; a second without a word is more
    // than a resent message or a slow frame of the host's explains.
    static constexpr int64_t kHostSilence = 1'000'000;  // microseconds of the session's clock

    std::function<void()> gameStartHook;
    std::function<void()> lateGameStartHook;

private:
    // A game is under way here and has not ended: loading, playing, or waiting for its result.
    bool IsGameUnfinished() const;
    void OnReceive(const std::vector<uint8_t>& bytes, int32_t senderId);
    // The host's own messages of the last update, to its server and to itself.
    void TakeOwnMessages();
    void OnMemberJoined(int32_t memberId);
    void OnMemberLeft(int32_t memberId);
    void HandleServerCommands(const NetworkCommandList& commands);
    void StartGame(int32_t stageId);
    void ApplySnapshot(const NetworkCommand_S2C_SerializeRoom& snapshot);
    void StepGame();
    // Sends the queued commands in one message, or in several when one would be too long for the
    // transport; a command too long for any message is left out, and that is reported.
    void SendOutgoing();
    void SendBytes(const std::vector<uint8_t>& bytes);
    // Has the transport end the connections of the members the hosted room has let go.
    void ReleaseLetGo();
    void StopServer();
    void LeaveTransportRoom();
    void FreshRoom();
    // The room is this process's own loop-back, whose only member is this peer.
    bool IsLoopBack() const;
    SceneGameServer::Options ServerOptions() const;
    void Queue(ReferencePtr<NetworkCommand> command) { outgoing.push_back(std::move(command)); }
    void QueueOwnSetup();
    void QueueSelectableStages();
    void QueueReady(int32_t flag);

    Settings settings;
    std::unique_ptr<SceneGameServer> server;
    std::deque<Game::CommandList> serverBatches;
    NetworkCommandList outgoing;
    // What the host sent in its last update. The room echoes every message to its sender too, but
    // a host takes its own from here: its echo shares one ordered channel with every member's
    // messages, and a member's huge or many messages would hold up the host's own game behind them.
    std::vector<std::vector<uint8_t>> sentToSelf;
    ClientStateType state = kClientDisconnected;
    ReferencePtr<Game::World> world;
    ReferencePtr<Game::Common::Stage> stage;
    std::unique_ptr<Network::Client> transport;
    bool hostLeft = false;
    bool memberLost = false;
    std::shared_ptr<OnlineRoomModel> room;
    bool allLoaded = false;
    std::string startError;
    // The host's room went back to its lobby while this peer's game ran.
    bool hostInLobby = false;
    bool gameGivenUp = false;
    std::deque<RoomNotice> notices;
    int64_t appliedBatches = 0;
    // Readings of the session's clock: the last update's look at the transport, and the look in
    // which the host was last heard.
    int64_t serviceTime = 0;
    int64_t lastHostMessage = 0;
    // Messages fail to go out since the last one that went: a link gone fails every message of
    // every tick, and the first says it for them all.
    bool sendFailing = false;
};

// The stage entries a member sends: per route 'F', 'T' and difficulty 0-2 the run of cleared
// chapters from chapter 1.
std::vector<StageEntry> ClearedStageEntries();

}  // namespace KwM::Scenes
