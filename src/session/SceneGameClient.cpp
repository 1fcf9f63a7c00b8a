#include "session/SceneGameClient.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

#include "base/DebugTrace.h"
#include "data/SaveData.h"
#include "model/common/GameState.h"
#include "session/SessionSlots.h"
#include "session/network/NativeClient.h"

namespace KwM::Scenes {

namespace {

// The trap of the save's loadout slot. One the save has not unlocked (a damaged or edited save)
// goes out as an empty slot: only this peer knows what it has unlocked.
uint8_t OwnTrapOf(const SaveData& save, int32_t slot)
{
    const uint8_t kind = save.trapLoadout[static_cast<size_t>(slot)];
    if (kind == 0 || save.unlockedTraps.contains(kind)) return kind;
    std::fprintf(stderr, "Session: trap kind %d of the loadout is not unlocked; its slot goes out empty\n", kind);
    return 0;
}

}  // namespace

std::vector<StageEntry> ClearedStageEntries()
{
    const auto& save = SaveData::Instance();
    std::vector<StageEntry> entries;
    for (const uint16_t route : {u'F', u'T'}) {
        for (int32_t difficulty = 0; difficulty <= 2; ++difficulty) {
            int32_t chapters = 0;
            while (chapters < 0xff && save.IsStageCleared(MakeStageId(route, chapters + 1, difficulty))) ++chapters;
            if (chapters >= 1) entries.push_back({route, difficulty, 1, chapters});
        }
    }
    return entries;
}

SceneGameClient::SceneGameClient() : room(std::make_shared<OnlineRoomModel>(this)) {}

SceneGameClient::~SceneGameClient() { Close(); }

bool SceneGameClient::Init(Settings newSettings)
{
    settings = std::move(newSettings);
    FreshRoom();
    transport = settings.makeTransport ? settings.makeTransport() : Network::CreateNetworkClient(settings.transportKind);
    if (!transport) return false;
    transport->SetName(GetPlayerName());
    transport->SetMode(settings.transportMode);
    transport->SetReceiveCallback([this](const std::vector<uint8_t>& bytes, int32_t sender) { OnReceive(bytes, sender); });
    transport->SetJoinCallback([this](int32_t member) { OnMemberJoined(member); });
    transport->SetLeaveCallback([this](int32_t member) { OnMemberLeft(member); });
    return true;
}

bool SceneGameClient::Connect()
{
    if (!transport || !transport->Connect()) return false;
    state = kClientConnecting;
    return true;
}

void SceneGameClient::Update()
{
    if (!transport) return;
    serviceTime = settings.clock->NowMicroseconds();
    transport->Service();
    TakeOwnMessages();
    const int32_t transportState = transport->GetState();
    switch (state) {
    case kClientConnecting:
        if (transportState == Network::kStateConnected) {
            state = kClientConnected;
        } else if (transportState != Network::kStateConnecting) {
            DisconnectAndWait();
        }
        break;
    case kClientConnected:
    case kClientEntering:
    case kClientLeaving:
        if (transportState == Network::kStateConnected) {
            // A room that could not be entered keeps no server talking to nobody, and nothing
            // that was meant for it.
            if (state == kClientEntering) {
                StopServer();
                outgoing.clear();
            }
            state = kClientConnected;
        }
        if (transportState == Network::kStateDisconnected) DisconnectAndWait();
        break;
    case kClientInRoom:
        if (transportState == Network::kStateDisconnected) DisconnectAndWait();
        break;
    case kClientInGame:
        StepGame();
        if (transportState == Network::kStateDisconnected) DisconnectAndWait();
        break;
    case kClientDisconnected:
        break;
    }
    if (server) server->TakeOutgoing(outgoing);
    // Until the room is entered nobody can hear them: what the server and this peer queue meanwhile
    // waits for the room instead of being refused.
    if (!outgoing.empty() && transport && transport->GetState() != Network::kStateEntering) {
        SendOutgoing();
        outgoing.clear();
    }
    ReleaseLetGo();
}

void SceneGameClient::ReleaseLetGo()
{
    if (!server || !transport) return;
    std::vector<int32_t> letGo;
    server->TakeReleased(letGo);
    for (const int32_t memberId : letGo) transport->ReleaseMember(memberId);
}

void SceneGameClient::SendOutgoing()
{
    std::vector<uint8_t> bytes;
    NetworkCommand::WriteList(outgoing, bytes);
    const auto limit = static_cast<size_t>(transport->GetMaxMessageBytes());
    if (bytes.size() <= limit) {
        SendBytes(bytes);
        return;
    }
    // More than one message holds: the commands go in order in as many messages as they need.
    // Each is written alone to learn its size; a list adds kListHeaderBytes once.
    constexpr size_t kListHeaderBytes = sizeof(int32_t);
    NetworkCommandList part;
    size_t partBytes = kListHeaderBytes;
    for (const ReferencePtr<NetworkCommand>& command : outgoing) {
        NetworkCommand::WriteList({command}, bytes);
        const size_t size = bytes.size() - kListHeaderBytes;
        if (kListHeaderBytes + size > limit) {
            std::fprintf(stderr, "Session: a command of kind %d takes %zu bytes, more than a message holds; not sent\n",
                         command->GetKind(), bytes.size());
            continue;
        }
        if (partBytes + size > limit) {
            NetworkCommand::WriteList(part, bytes);
            SendBytes(bytes);
            part.clear();
            partBytes = kListHeaderBytes;
        }
        part.push_back(command);
        partBytes += size;
    }
    if (!part.empty()) {
        NetworkCommand::WriteList(part, bytes);
        SendBytes(bytes);
    }
}

void SceneGameClient::SendBytes(const std::vector<uint8_t>& bytes)
{
    const bool sent = transport->Send(bytes.data(), static_cast<int32_t>(bytes.size()));
    if (!sent && !sendFailing) {
        std::fprintf(stderr,
                     "Session: a message of %zu bytes could not be sent (those that fail after it go untold until one "
                     "is sent)\n",
                     bytes.size());
    }
    sendFailing = !sent;
    if (sent && server) sentToSelf.push_back(bytes);
}

void SceneGameClient::StepGame()
{
    if (!world) return;
    // Every batch that arrived since the last step, in arrival order, so the mirror never lags.
    while (!serverBatches.empty()) {
        world->ApplyServerCommands(serverBatches.front());
        serverBatches.pop_front();
        ++appliedBatches;
    }
    world->Step();
    // The host's room waits in its lobby only between games: while this game has not ended, the
    // host has given it up.
    if (hostInLobby && world->phase != Game::kStateCleared && world->phase != Game::kStateFailed) gameGivenUp = true;
    Game::CommandList input;
    world->SendPlayerInput(input);
    if (input.empty()) return;
    auto batch = MakeReference<NetworkCommand_C2S_GameCommand>();
    batch->SetCommands(input);
    Queue(batch);
}

bool SceneGameClient::HostRoom(const std::u16string& roomName, int32_t stageId)
{
    if (state != kClientConnected) return false;
    server = std::make_unique<SceneGameServer>(settings.serverGameMaker, settings.clock, ServerOptions());
    server->Setup(stageId, OwnId());
    if (settings.serverThread) {
        server->Start();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    FreshRoom();
    if (!transport->HostRoom(roomName)) {
        StopServer();
        return false;
    }
    state = kClientEntering;
    return true;
}

const std::vector<Network::RoomInfo>& SceneGameClient::GetRoomList() const
{
    static const std::vector<Network::RoomInfo> none;
    return transport ? transport->GetRoomList() : none;
}

bool SceneGameClient::JoinRoom(const std::u16string& roomName)
{
    if (state != kClientConnected) return false;
    FreshRoom();
    if (!transport->JoinRoom(roomName)) return false;
    state = kClientEntering;
    return true;
}

void SceneGameClient::LeaveRoom()
{
    if (state == kClientInRoom) LeaveTransportRoom();
}

void SceneGameClient::AbandonEntering()
{
    if (state == kClientEntering) LeaveTransportRoom();
}

void SceneGameClient::LeaveTransportRoom()
{
    transport->LeaveRoom();
    outgoing.clear();
    state = kClientLeaving;
    StopServer();
    FreshRoom();
}

// A closed session is disconnected for good: what still holds it (a battle built while a room
// closed it) finds it lost, and disconnecting it again does nothing.
void SceneGameClient::Close()
{
    state = kClientDisconnected;
    if (transport) {
        transport->LeaveRoom();
        transport->Disconnect();
        transport.reset();
    }
    if (world) {
        world->Shutdown();
        world = nullptr;
    }
    StopServer();
    stage = nullptr;
    serverBatches.clear();
    outgoing.clear();
    sentToSelf.clear();
}

void SceneGameClient::DisconnectAndWait()
{
    state = kClientDisconnected;
    if (!transport) return;
    transport->Disconnect();
    for (int i = 0; i < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        transport->Service();
    }
}

void SceneGameClient::ReturnToRoom()
{
    state = kClientInRoom;
    if (world) {
        world->Shutdown();
        world = nullptr;
    }
    allLoaded = false;
    memberLost = false;
    serverBatches.clear();
    hostInLobby = false;
    if (std::exchange(gameGivenUp, false)) RaiseNotice(RoomNotice::kGameGivenUp);
    QueueSelectableStages();
    if (server && IsOnlineOnly()) transport->SetRoomOpen(true);
}

void SceneGameClient::SendReady() { QueueReady(1); }

void SceneGameClient::SendCancelReady() { QueueReady(0); }

void SceneGameClient::SendPlayerSetup() { QueueOwnSetup(); }

void SceneGameClient::QueueReady(int32_t flag)
{
    auto ready = MakeReference<NetworkCommand_C2S_Ready>();
    ready->memberId = OwnId();
    ready->ready = flag;
    Queue(ready);
}

void SceneGameClient::SendSelectStage(uint16_t routeLetter, int32_t chapter, int32_t difficulty)
{
    auto select = MakeReference<NetworkCommand_C2S_SelectStage>();
    select->routeLetter = routeLetter;
    select->chapter = chapter;
    select->difficulty = difficulty;
    Queue(select);
}

void SceneGameClient::SendMessage(const std::u16string& text)
{
    auto message = MakeReference<NetworkCommand_C2S_Message>();
    message->text = text;
    Queue(message);
}

void SceneGameClient::SendFinishLoading()
{
    auto loaded = MakeReference<NetworkCommand_C2S_FinishLoading>();
    loaded->memberId = OwnId();
    Queue(loaded);
}

void SceneGameClient::SendSelectCompleted(bool clearedBefore)
{
    auto completed = MakeReference<NetworkCommand_C2S_SelectCompleted>();
    completed->clearedBefore = clearedBefore ? 1 : 0;
    Queue(completed);
}

void SceneGameClient::SendStartGame() { Queue(MakeReference<NetworkCommand_C2S_StartGame>()); }

void SceneGameClient::OnReceive(const std::vector<uint8_t>& bytes, int32_t senderId)
{
    // The host has taken its own messages already (TakeOwnMessages).
    if (server && senderId != Network::kUnknownSender && senderId == OwnId()) return;
    const bool fromHost = senderId != Network::kUnknownSender && senderId == transport->GetHostId();
    if (fromHost) lastHostMessage = serviceTime;
    NetworkCommandList commands;
    if (!NetworkCommand::ReadList(bytes, commands)) return;
    if (server) server->HandleClientCommands(commands, senderId);
    // The server's commands count only from the host: a member's message can hold them too.
    if (fromHost) HandleServerCommands(commands);
}

bool SceneGameClient::IsHostSilent() const
{
    if (state != kClientInGame || server || !world || world->phase == Game::kStateCleared ||
        world->phase == Game::kStateFailed) {
        return false;
    }
    // Measured up to the last look at the transport, not to now: a slow frame of this peer's own,
    // whose messages still wait to be taken, is no silence of the host.
    return serviceTime - lastHostMessage > kHostSilence;
}

void SceneGameClient::TakeOwnMessages()
{
    // Sent in the last update, so they come as an echo would come at the soonest; what the
    // transport refused is not taken, as no other peer gets it either.
    for (const std::vector<uint8_t>& bytes : std::exchange(sentToSelf, {})) {
        NetworkCommandList commands;
        if (!server || !NetworkCommand::ReadList(bytes, commands)) continue;
        server->HandleClientCommands(commands, OwnId());
        HandleServerCommands(commands);
    }
}

void SceneGameClient::HandleServerCommands(const NetworkCommandList& commands)
{
    for (const auto& command : commands) {
        if (!command) continue;
        switch (command->GetKind()) {
        case NetworkCommand_S2C_WaitingPlayer::kKind:
            if (state == kClientInGame) hostInLobby = true;
            break;
        case NetworkCommand_S2C_StartGame::kKind:
            StartGame(NetworkCommandCast<NetworkCommand_S2C_StartGame>(command.get())->stageId);
            break;
        case NetworkCommand_S2C_AllPlayerFinishLoading::kKind:
            allLoaded = true;
            break;
        case NetworkCommand_S2C_SerializeRoom::kKind:
            ApplySnapshot(*NetworkCommandCast<NetworkCommand_S2C_SerializeRoom>(command.get()));
            break;
        case NetworkCommand_S2C_GameCommand::kKind:
            // Batches of a game this peer does not play (it joined late, or its stage did not load)
            // are not kept.
            if (world) serverBatches.push_back(NetworkCommandCast<NetworkCommand_S2C_GameCommand>(command.get())->GetCommands());
            break;
        case NetworkCommand_S2C_Message::kKind:
            room->AddChatLine(NetworkCommandCast<NetworkCommand_S2C_Message>(command.get())->text);
            break;
        default:
            break;  // peer-to-host kinds are the server's
        }
    }
}

void SceneGameClient::ApplySnapshot(const NetworkCommand_S2C_SerializeRoom& snapshot)
{
    if (room->ApplySnapshot(snapshot) && state == kClientEntering) state = kClientInRoom;
}

void SceneGameClient::StartGame(int32_t stageId)
{
    // One game at a time: its world goes only with the return to the room.
    if (world) return;
    startError.clear();
    memberLost = false;
    stage = MakeReference<Game::Common::Stage>();
    stage->stageId = stageId;
    std::vector<uint8_t> bytes;
    if (!settings.stageLoaders || !settings.stageLoaders->loadStage ||
        !settings.stageLoaders->loadStage(bytes, static_cast<uint32_t>(stageId))) {
        startError = "no stage file for stage " + std::to_string(stageId);
    } else if (!stage->Load(bytes)) {
        startError = "stage file of stage " + std::to_string(stageId) + " does not load: " + stage->GetLoadError();
    }
    if (!startError.empty()) {
        std::fprintf(stderr, "Session: %s\n", startError.c_str());
        stage = nullptr;
        RaiseNotice(RoomNotice::kStageNotLoaded);
        // Nobody plays the game without this peer: the host gives it up, and is told so by a member.
        if (server) {
            server->GiveUpStart();
        } else {
            auto exit = MakeReference<NetworkCommand_C2S_ExitGame>();
            exit->value = OwnId();
            Queue(exit);
        }
        return;
    }
    if (server) {
        server->HandOverStageBytes(bytes);
        if (IsOnlineOnly()) transport->SetRoomOpen(false);
    }
    const auto own = std::ranges::find(room->members, OwnId(), &RoomMember::memberId);
    const int32_t position = own == room->members.end() ? -1 : static_cast<int32_t>(own - room->members.begin());
    world = MakeReference<Game::World>();
    appliedBatches = 0;
    world->online = IsOnlineOnly();
    world->Initialize(stage.get(), room->parameter.get(), settings.minimapWidth, settings.minimapHeight, position);
    state = kClientInGame;
    RunCallback(gameStartHook);
    RunCallback(lateGameStartHook);
    // Last, once the session is ready for it: the room screen changes to the loading screen.
    room->gameStarted();
}

void SceneGameClient::OnMemberJoined(int32_t memberId)
{
    if (server) {
        if (memberId == OwnId()) server->SetHostId(memberId);
        server->AddMember(memberId);
    }
    if (memberId == OwnId()) QueueOwnSetup();
}

void SceneGameClient::QueueOwnSetup()
{
    const auto& save = SaveData::Instance();
    auto name = MakeReference<NetworkCommand_C2S_Name>();
    name->memberId = OwnId();
    name->name = GetPlayerName();
    Queue(name);

    auto heroine = MakeReference<NetworkCommand_C2S_SelectPlayer>();
    heroine->memberId = OwnId();
    heroine->heroine = save.selectedHeroine;
    for (int32_t key = 0; key < static_cast<int32_t>(heroine->upgrades.size()); ++key) {
        heroine->upgrades[key] = save.GetPlayerReinforceLevels(key)[0];
    }
    Queue(heroine);

    auto traps = MakeReference<NetworkCommand_C2S_SelectTraps>();
    traps->memberId = OwnId();
    for (int slot = 0; slot < Game::Common::kTrapSlotCount; ++slot) {
        traps->trapIds[slot] = OwnTrapOf(save, slot);
        traps->trapLevels[slot] = save.GetTrapReinforceLevels(traps->trapIds[slot]);
    }
    Queue(traps);

    QueueSelectableStages();
}

void SceneGameClient::QueueSelectableStages()
{
    auto stages = MakeReference<NetworkCommand_C2S_SendSelectableStage>();
    stages->memberId = OwnId();
    stages->stages = ClearedStageEntries();
    Queue(stages);
}

void SceneGameClient::OnMemberLeft(int32_t memberId)
{
    if (server) server->RemoveMember(memberId);
    if (Kw::DebugTrace::enabled) std::printf("Removed %d,%d\n", room->hostMemberId, memberId);
    // Until the host's first snapshot the room's host is the one the transport names.
    const int32_t hostId = state == kClientEntering && transport ? transport->GetHostId() : room->hostMemberId;
    if (memberId == hostId) {
        hostLeft = true;
        // The room leaves for the lounge, which tells why: also a room that is still to come back
        // from a game. A game the host cut short ends in the lost-connection scene instead.
        if (state == kClientInRoom || state == kClientInGame) RaiseNotice(RoomNotice::kHostLeft);
    } else if (IsGameUnfinished()) {
        memberLost = true;
    }
}

bool SceneGameClient::IsGameUnfinished() const
{
    return state == kClientInGame && world && world->phase != Game::kStateCleared &&
           world->phase != Game::kStateFailed && !gameGivenUp;
}

void SceneGameClient::StopServer()
{
    sentToSelf.clear();
    if (!server) return;
    server->Stop();
    server.reset();
}

bool SceneGameClient::IsLoopBack() const
{
    return !settings.makeTransport && settings.transportKind == Network::kNativeTransport &&
           settings.transportMode == Network::NativeClient::kLoopBack;
}

SceneGameServer::Options SceneGameClient::ServerOptions() const
{
    SceneGameServer::Options options;
    options.offline = IsLoopBack();
    options.releasesMembers = transport && transport->CanReleaseMembers();
    if (const auto loaders = settings.stageLoaders; loaders && loaders->loadStage) {
        options.stageExists = [loaders](int32_t stageId) {
            std::vector<uint8_t> bytes;
            return loaders->loadStage(bytes, static_cast<uint32_t>(stageId));
        };
    }
    return options;
}

std::optional<RoomNotice> SceneGameClient::TakeNotice(NoticeScreen screen)
{
    if (notices.empty() || !ShowsNotice(screen, notices.front())) return std::nullopt;
    const RoomNotice oldest = notices.front();
    notices.pop_front();
    return oldest;
}

// What only a room shows goes with the room it speaks of; the rest wait for their screens.
void SceneGameClient::FreshRoom()
{
    room = std::make_shared<OnlineRoomModel>(this);
    hostLeft = false;
    memberLost = false;
    std::erase_if(notices, [](RoomNotice notice) { return !ShowsNotice(NoticeScreen::kLounge, notice); });
}

bool ShowsNotice(NoticeScreen screen, RoomNotice notice)
{
    switch (notice) {
    case RoomNotice::kStageNotLoaded: return true;
    case RoomNotice::kGameGivenUp: return screen == NoticeScreen::kRoom;
    case RoomNotice::kHostLeft: return screen == NoticeScreen::kLounge;
    }
    return false;
}

}  // namespace KwM::Scenes
