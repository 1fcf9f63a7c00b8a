#include "session/SceneGameServer.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>

#include "model/common/KindTable.h"
#include "rts/Assert.h"
#include "session/NetworkCommands.h"
#include "session/network/Client.h"

namespace KwM::Scenes {

namespace {

// A heroine the server world can make: one of the heroine kinds. The "none chosen" and "not sent
// yet" ids have no kind and would leave a player without a heroine.
bool IsCreatableHeroine(uint8_t heroine)
{
    const auto kinds = Game::KindTable(Game::KindFamily::kHeroine);
    return std::ranges::any_of(kinds, [heroine](const Game::KindRow& row) {
        return row.kind == heroine && row.serverCreator;
    });
}

// A stage id keeps route, chapter and difficulty in separate bytes, so each must fit its place.
bool IsValidStageChoice(uint16_t routeLetter, int32_t chapter, int32_t difficulty)
{
    return (routeLetter == u'F' || routeLetter == u'T') && chapter >= 1 && chapter <= 0xff && difficulty >= 0 &&
           difficulty <= 3;
}

// The member a command speaks for, or nullopt for the kinds that name none.
std::optional<int32_t> ClaimedMember(const NetworkCommand& command)
{
    switch (command.GetKind()) {
    case NetworkCommand_C2S_Name::kKind:
        return NetworkCommandCast<NetworkCommand_C2S_Name>(&command)->memberId;
    case NetworkCommand_C2S_SelectPlayer::kKind:
        return NetworkCommandCast<NetworkCommand_C2S_SelectPlayer>(&command)->memberId;
    case NetworkCommand_C2S_SelectTraps::kKind:
        return NetworkCommandCast<NetworkCommand_C2S_SelectTraps>(&command)->memberId;
    case NetworkCommand_C2S_FinishLoading::kKind:
        return NetworkCommandCast<NetworkCommand_C2S_FinishLoading>(&command)->memberId;
    case NetworkCommand_C2S_Ready::kKind:
        return NetworkCommandCast<NetworkCommand_C2S_Ready>(&command)->memberId;
    case NetworkCommand_C2S_SendSelectableStage::kKind:
        return NetworkCommandCast<NetworkCommand_C2S_SendSelectableStage>(&command)->memberId;
    default:
        return std::nullopt;
    }
}

int32_t StageIdOf(const OnlineRoomModel& room)
{
    return MakeStageId(room.routeLetter, room.chapter, room.difficulty & 0xff);
}

}  // namespace

SceneGameServer::SceneGameServer(ServerGameMaker gameMaker, std::shared_ptr<SessionClock> clock)
    : gameMaker(std::move(gameMaker)), clock(std::move(clock))
{
}

SceneGameServer::~SceneGameServer() { Stop(); }

bool SceneGameServer::Setup(int32_t newStageId, int32_t hostMemberId)
{
    stageId = newStageId;
    clearedBefore = true;
    room = OnlineRoomModel();
    room.hostMemberId = hostMemberId;
    room.counting = false;
    room.countdown = kStartCountdown;
    room.routeLetter = static_cast<uint16_t>(newStageId >> 16);
    room.chapter = (newStageId >> 8) & 0xff;
    room.difficulty = newStageId & 0xff;
    // Peers show the difficulty from the setups' parameter, so both start equal.
    room.parameter->difficulty = room.difficulty;
    return true;
}

bool SceneGameServer::Start()
{
    if (thread.joinable()) return false;
    running = true;
    thread = std::thread([this] {
        do {
            Tick();
        } while (running.load());
    });
    return true;
}

void SceneGameServer::Stop()
{
    running = false;
    if (thread.joinable()) thread.join();
    ClearQueues();
}

void SceneGameServer::SetHostId(int32_t memberId)
{
    std::lock_guard guard(lock);
    room.hostMemberId = memberId;
}

void SceneGameServer::AddMember(int32_t memberId)
{
    std::lock_guard guard(lock);
    allReady = false;
    ResetCountdown();
    RoomMember member;
    member.memberId = memberId;
    room.members.push_back(std::move(member));
    room.parameter->setups.emplace_back();
    QueueSnapshot();
}

void SceneGameServer::RemoveMember(int32_t memberId)
{
    std::lock_guard guard(lock);
    allReady = false;
    ResetCountdown();
    const auto found = std::ranges::find(room.members.rbegin(), room.members.rend(), memberId, &RoomMember::memberId);
    if (found != room.members.rend()) {
        const auto index = std::distance(room.members.begin(), found.base()) - 1;
        room.members.erase(room.members.begin() + index);
        room.parameter->setups.erase(room.parameter->setups.begin() + index);
    }
    QueueSnapshot();
}

void SceneGameServer::HandleClientCommands(const NetworkCommandList& commands, int32_t senderId)
{
    if (HandInGameCommands(commands)) return;
    std::lock_guard guard(lock);
    bool changed = false;
    for (const auto& command : commands) {
        if (!command) continue;
        const auto claimed = ClaimedMember(*command);
        if (claimed && senderId != Network::kUnknownSender && *claimed != senderId) continue;
        ApplyCommand(*command, changed);
    }
    if (changed) QueueSnapshot();
}

void SceneGameServer::ApplyCommand(NetworkCommand& command, bool& changed)
{
    auto setupOf = [this](int32_t memberId) -> Game::Common::PlayerSetup* {
        RoomMember* member = FindMember(memberId);
        return member ? &room.parameter->setups[member - room.members.data()] : nullptr;
    };
    switch (command.GetKind()) {
    case NetworkCommand_C2S_Name::kKind: {
        const auto& name = *NetworkCommandCast<NetworkCommand_C2S_Name>(&command);
        for (RoomMember& member : room.members) {
            if (member.memberId == name.memberId) member.name = name.name;
        }
        changed = true;
        break;
    }
    case NetworkCommand_C2S_SelectPlayer::kKind: {
        const auto& select = *NetworkCommandCast<NetworkCommand_C2S_SelectPlayer>(&command);
        if (auto* setup = setupOf(select.memberId)) {
            setup->heroine = select.heroine;
            setup->upgrades = select.upgrades;
        }
        changed = true;
        break;
    }
    case NetworkCommand_C2S_SelectTraps::kKind: {
        const auto& select = *NetworkCommandCast<NetworkCommand_C2S_SelectTraps>(&command);
        if (auto* setup = setupOf(select.memberId)) {
            setup->trapIds = select.trapIds;
            setup->trapLevels = select.trapLevels;
        }
        changed = true;
        break;
    }
    case NetworkCommand_C2S_SelectStage::kKind: {
        const auto& select = *NetworkCommandCast<NetworkCommand_C2S_SelectStage>(&command);
        if (IsValidStageChoice(select.routeLetter, select.chapter, select.difficulty)) {
            room.routeLetter = select.routeLetter;
            room.chapter = select.chapter;
            room.difficulty = select.difficulty;
            room.parameter->difficulty = select.difficulty;
        }
        changed = true;
        break;
    }
    case NetworkCommand_C2S_SelectCompleted::kKind:
        clearedBefore = NetworkCommandCast<NetworkCommand_C2S_SelectCompleted>(&command)->clearedBefore != 0;
        break;
    case NetworkCommand_C2S_FinishLoading::kKind: {
        if (RoomMember* member = FindMember(NetworkCommandCast<NetworkCommand_C2S_FinishLoading>(&command)->memberId)) {
            member->loaded = true;
        }
        if (std::ranges::all_of(room.members, &RoomMember::loaded)) {
            outgoing.push_back(MakeReference<NetworkCommand_S2C_AllPlayerFinishLoading>());
        }
        break;
    }
    case NetworkCommand_C2S_StartGame::kKind:
        startRequested = true;
        break;
    case NetworkCommand_C2S_Ready::kKind: {
        const auto& ready = *NetworkCommandCast<NetworkCommand_C2S_Ready>(&command);
        if (RoomMember* member = FindMember(ready.memberId)) member->ready = ready.ready > 0;
        allReady = std::ranges::all_of(room.members, &RoomMember::ready);
        room.counting = allReady;
        countdown = kStartCountdown;
        room.countdown = kStartCountdown;
        changed = true;
        break;
    }
    case NetworkCommand_C2S_GameCommand::kKind:
        break;  // handed in to the tick
    case NetworkCommand_C2S_Message::kKind: {
        auto message = MakeReference<NetworkCommand_S2C_Message>();
        message->text = NetworkCommandCast<NetworkCommand_C2S_Message>(&command)->text;
        outgoing.push_back(message);
        changed = true;
        break;
    }
    case NetworkCommand_C2S_SendSelectableStage::kKind: {
        const auto& selectable = *NetworkCommandCast<NetworkCommand_C2S_SendSelectableStage>(&command);
        if (RoomMember* member = FindMember(selectable.memberId)) member->stages = selectable.stages;
        if (!room.IsStageSelectableByAll(room.routeLetter, room.chapter, room.difficulty)) {
            room.routeLetter = u'F';
            room.chapter = 1;
            room.difficulty = 1;
        }
        changed = true;
        break;
    }
    default:
        break;  // server-to-peer kinds and the two that nothing sends
    }
}

// Game commands reach the tick through the hand-over, so that the main thread never waits for a
// tick to end to deliver them. True when the list held nothing else.
bool SceneGameServer::HandInGameCommands(const NetworkCommandList& commands)
{
    bool gameCommandsOnly = true;
    std::lock_guard handover(handoverLock);
    for (const auto& command : commands) {
        if (command && command->GetKind() == NetworkCommand_C2S_GameCommand::kKind) {
            const auto& batch = NetworkCommandCast<NetworkCommand_C2S_GameCommand>(command.get())->GetCommands();
            handedIn.insert(handedIn.end(), batch.begin(), batch.end());
        } else {
            gameCommandsOnly = gameCommandsOnly && !command;
        }
    }
    return gameCommandsOnly;
}

// What the ticks handed out comes at once; what the main thread queued itself since the last tick
// comes too unless a tick is running, and then with that tick's commands.
void SceneGameServer::TakeOutgoing(NetworkCommandList& list)
{
    std::unique_lock guard(lock, std::try_to_lock);
    std::lock_guard handover(handoverLock);
    std::ranges::move(handedOut, std::back_inserter(list));
    handedOut.clear();
    if (!guard.owns_lock()) return;
    std::ranges::move(outgoing, std::back_inserter(list));
    outgoing.clear();
}

void SceneGameServer::HandOverStageBytes(const std::vector<uint8_t>& bytes)
{
    std::lock_guard guard(lock);
    stageBytes = bytes;
}

void SceneGameServer::Tick()
{
    Pace();
    std::lock_guard guard(lock);
    {
        // Game commands count only while a game runs, as they did when they arrived.
        std::lock_guard handover(handoverLock);
        if (state == kRunning) incoming.insert(incoming.end(), handedIn.begin(), handedIn.end());
        handedIn.clear();
    }
    Step();
    std::lock_guard handover(handoverLock);
    std::ranges::move(outgoing, std::back_inserter(handedOut));
    outgoing.clear();
}

void SceneGameServer::Step()
{
    switch (state) {
    case kLobby:
        StepLobby();
        return;
    case kBuilding:
        StepBuilding();
        break;
    case kRunning:
        StepRunning();
        break;
    case kEnding:
        StepEnding();
        return;
    }
    // Ready and start messages during a game leave no trace.
    startRequested = false;
    allReady = false;
    ResetCountdown();
}

// Ticks keep to a schedule 16666 us apart: the next is due 16666 us after the last was due, so a
// late wake-up does not add up. A tick that overran, or a wake-up later than a whole tick, is not
// made up: the schedule starts again from then.
void SceneGameServer::Pace()
{
    const int64_t target = lastTick + kTickMicroseconds;
    const int64_t now = clock->NowMicroseconds();
    if (now >= target) {
        lastTick = now;
        return;
    }
    const int64_t woke = clock->SleepUntil(target);
    lastTick = woke - target < kTickMicroseconds ? target : woke;
}

void SceneGameServer::StepLobby()
{
    if (allReady) {
        --countdown;
        room.countdown = countdown;
        room.counting = true;
        if (countdown == 0) {
            startRequested = true;
            allReady = false;
        }
        QueueSnapshot();
    }
    if (!startRequested) {
        outgoing.push_back(MakeReference<NetworkCommand_S2C_WaitingPlayer>());
        return;
    }
    if (!AllSetupsPlayable()) return;
    room.parameter->difficulty = room.difficulty;
    room.parameter->clearedBefore = clearedBefore;
    QueueSnapshot();
    auto start = MakeReference<NetworkCommand_S2C_StartGame>();
    start->stageId = StageIdOf(room);
    outgoing.push_back(start);
    lastError.clear();
    state = kBuilding;
}

void SceneGameServer::StepBuilding()
{
    if (stageBytes.empty()) return;
    std::string error;
    game = gameMaker ? gameMaker(stageBytes, StageIdOf(room), *room.parameter, error) : nullptr;
    stageBytes.clear();
    if (!game) {
        // The peers learn from the snapshot that the room is back in the lobby.
        lastError = error.empty() ? "the server cannot build a game" : error;
        std::fprintf(stderr, "Server: game not started: %s\n", lastError.c_str());
        state = kLobby;
        QueueSnapshot();
        return;
    }
    endCountdown = kEndCountdown;
    state = kRunning;
}

void SceneGameServer::StepRunning()
{
    KW_ASSERT(game != nullptr);
    game->Update(incoming);
    if (runningTicks % kBatchInterval == 0) {
        Game::CommandList collected;
        game->CollectStateCommands(collected);
        auto batch = MakeReference<NetworkCommand_S2C_GameCommand>();
        batch->SetCommands(collected);
        outgoing.push_back(batch);
    }
    incoming.clear();
    ++runningTicks;
    const int32_t phase = game->GetPhase();
    if ((phase == ServerGame::kPhaseCleared || phase == ServerGame::kPhaseFailed) && --endCountdown == 0) {
        state = kEnding;
    }
}

void SceneGameServer::StepEnding()
{
    KW_ASSERT(game != nullptr);
    game->Finalize();
    game.reset();
    for (RoomMember& member : room.members) {
        member.ready = false;
        member.loaded = false;
    }
    startRequested = false;
    allReady = false;
    ResetCountdown();
    QueueSnapshot();
    state = kLobby;
}

void SceneGameServer::ResetCountdown()
{
    countdown = kStartCountdown;
    room.countdown = kStartCountdown;
    room.counting = false;
}

void SceneGameServer::QueueSnapshot() { outgoing.push_back(room.MakeSerializeRoomCommand()); }

bool SceneGameServer::AllSetupsPlayable() const
{
    return std::ranges::all_of(room.parameter->setups, [](const Game::Common::PlayerSetup& setup) {
        return IsCreatableHeroine(setup.heroine);
    });
}

RoomMember* SceneGameServer::FindMember(int32_t memberId)
{
    const auto found = std::ranges::find(room.members, memberId, &RoomMember::memberId);
    return found == room.members.end() ? nullptr : &*found;
}

void SceneGameServer::ClearQueues()
{
    std::lock_guard guard(lock);
    incoming.clear();
    outgoing.clear();
    std::lock_guard handover(handoverLock);
    handedIn.clear();
    handedOut.clear();
    if (game) {
        game->Finalize();
        game.reset();
    }
}

SceneGameServer::State SceneGameServer::GetState() const
{
    std::lock_guard guard(lock);
    return state;
}

std::string SceneGameServer::GetLastError() const
{
    std::lock_guard guard(lock);
    return lastError;
}

OnlineRoomModel SceneGameServer::GetRoom() const
{
    std::lock_guard guard(lock);
    return room.Copy();
}

}  // namespace KwM::Scenes
