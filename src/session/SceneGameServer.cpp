#include "session/SceneGameServer.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>

#include "Settings.h"
#include "base/Assert.h"
#include "base/TextConversion.h"
#include "data/SaveData.h"
#include "model/command/ClientCommands.h"
#include "model/common/GameState.h"
#include "model/common/KindTable.h"
#include "model/rules/SlotRule.h"
#include "session/GameCommandGate.h"
#include "session/MemberName.h"
#include "session/NetworkCommands.h"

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
    case NetworkCommand_C2S_ExitGame::kKind: return NetworkCommandCast<NetworkCommand_C2S_ExitGame>(&command)->value;
    default:
        return std::nullopt;
    }
}

int32_t StageIdOf(const OnlineRoomModel& room)
{
    return MakeStageId(room.routeLetter, room.chapter, room.difficulty & 0xff);
}

// Upgrade and reinforcement levels come from a member's save data, which holds 0 to 5; the worlds
// compute with them, so a level beyond that range never reaches them.
template <size_t N>
std::array<int32_t, N> ClampLevels(std::array<int32_t, N> levels)
{
    for (int32_t& level : levels) level = std::clamp(level, 0, SaveData::kMaxLevel);
    return levels;
}

// The kinds whose commands choose the game: they count only in the lobby. A member's heroine and
// traps are its own and not among them: one chosen as the countdown ends, which comes once the game
// has started, is the member's choice for the next game.
bool IsChoice(int32_t kind)
{
    switch (kind) {
    case NetworkCommand_C2S_SelectStage::kKind:
    case NetworkCommand_C2S_SelectCompleted::kKind:
    case NetworkCommand_C2S_StartGame::kKind:
    case NetworkCommand_C2S_Ready::kKind:
        return true;
    default:
        return false;
    }
}

constexpr int32_t kBuildTimeoutTicks =
    static_cast<int32_t>(int64_t{Settings::kGameBuildTimeoutMs} * 1000 / SceneGameServer::kTickMicroseconds);
constexpr int32_t kSetupWaitTicks =
    static_cast<int32_t>(int64_t{Settings::kSetupWaitMs} * 1000 / SceneGameServer::kTickMicroseconds);
constexpr int64_t kSetupWaitMicroseconds = int64_t{Settings::kSetupWaitMs} * 1000;

// The name the players know a member by.
std::u16string NameOf(const RoomMember& member)
{
    return member.name.empty() ? u"player " + RTS::AStringFromCString(std::to_string(member.memberId).c_str())
                               : member.name;
}

constexpr const char16_t* kHostStageFailedText = u"ホストがステージを読み込めず、中止しました。";
constexpr const char16_t* kStageNotBuiltText = u"ホストがステージを用意できず、中止しました。";

// What became of the members a start waited for in vain, as the players read it.
std::u16string GivenUpOutcome(size_t letGo, size_t aside)
{
    if (letGo == 0) return u"They are back in the room once they choose one.";
    if (aside == 0) return u"They have left the room and may join again once they have chosen one.";
    return u"The host is back in the room once they choose one; the others have left it and may join again once they "
           u"have chosen one.";
}

}  // namespace

SceneGameServer::SceneGameServer(ServerGameMaker gameMaker, std::shared_ptr<SessionClock> clock, Options options)
    : gameMaker(std::move(gameMaker)), clock(clock), options(std::move(options)), ticker(std::move(clock))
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
    return ticker.Start([this] { Tick(); });
}

void SceneGameServer::Stop()
{
    ticker.Stop();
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
    // A member is in the room once, however often its arrival is announced.
    if (FindMember(memberId) != nullptr || FindOutside(waiting, memberId) != nullptr ||
        FindOutside(setAside, memberId) != nullptr) {
        std::fprintf(stderr, "Server: member %d is already in the room\n", memberId);
        return;
    }
    // Peers refuse a snapshot of a larger room: whoever comes beyond it stays outside.
    if (room.members.size() + waiting.size() >= OnlineRoomModel::kMaxMembers) {
        std::fprintf(stderr, "Server: the room is full; member %d is not admitted\n", memberId);
        if (options.releasesMembers) Release(memberId, "the room is full");
        return;
    }
    if (options.releasesMembers && memberId != room.hostMemberId) unproven.emplace(memberId, clock->NowMicroseconds());
    RoomMember member;
    member.memberId = memberId;
    if (state != kLobby) {
        // The game's players and setups stay as they were announced; the newcomer enters the room
        // when the game is over.
        waiting.push_back({std::move(member), {}});
        return;
    }
    allReady = false;
    ResetCountdown();
    room.members.push_back(std::move(member));
    room.parameter->setups.emplace_back();
    QueueSnapshot();
}

void SceneGameServer::RemoveMember(int32_t memberId)
{
    std::lock_guard guard(lock);
    Forget(memberId);
}

void SceneGameServer::Forget(int32_t memberId)
{
    for (auto* outside : {&waiting, &setAside}) {
        std::erase_if(*outside, [memberId](const WaitingMember& waiter) { return waiter.member.memberId == memberId; });
    }
    allowances.erase(memberId);
    unproven.erase(memberId);
    const auto found = std::ranges::find(room.members, memberId, &RoomMember::memberId);
    if (found == room.members.end()) {
        // The room is as it was; the peers still hear it, as after every departure.
        QueueSnapshot();
        return;
    }
    if (state != kLobby) {
        // Nobody is renumbered while a game runs: the member leaves the room when it is over. The
        // others wait no longer for it to load.
        const bool hadLoaded = found->loaded;
        departed.insert(memberId);
        if (!hadLoaded && AllLoaded()) outgoing.push_back(MakeReference<NetworkCommand_S2C_AllPlayerFinishLoading>());
        return;
    }
    allReady = false;
    ResetCountdown();
    room.parameter->setups.erase(room.parameter->setups.begin() + (found - room.members.begin()));
    room.members.erase(found);
    QueueSnapshot();
}

void SceneGameServer::LetGo(int32_t memberId, const char* why)
{
    Forget(memberId);
    Release(memberId, why);
}

void SceneGameServer::Release(int32_t memberId, const char* why)
{
    std::fprintf(stderr, "Server: member %d is let go: %s\n", memberId, why);
    unproven.erase(memberId);
    released.push_back(memberId);
}

void SceneGameServer::LetGoUnproven()
{
    // A newcomer sends its setup as it enters: one that has given none the game can be played with
    // within the setup time only holds a place. Only a room that lets members go has newcomers to
    // watch, and most ticks have none.
    if (unproven.empty()) return;
    const int64_t now = clock->NowMicroseconds();
    std::vector<int32_t> late;
    std::erase_if(unproven, [&](const std::pair<const int32_t, int64_t>& newcomer) {
        if (HasPlayableSetup(newcomer.first)) return true;
        if (now - newcomer.second < kSetupWaitMicroseconds) return false;
        late.push_back(newcomer.first);
        return true;
    });
    for (const int32_t memberId : late) LetGo(memberId, "it gave no playable setup in time");
}

bool SceneGameServer::HasPlayableSetup(int32_t memberId)
{
    if (const Game::Common::PlayerSetup* setup = FindSetup(memberId)) return IsCreatableHeroine(setup->heroine);
    const WaitingMember* waiter = FindOutside(waiting, memberId);
    return waiter != nullptr && IsCreatableHeroine(waiter->setup.heroine);
}

void SceneGameServer::HandleClientCommands(const NetworkCommandList& commands, int32_t senderId)
{
    // Game commands reach the tick through the hand-over, so that the main thread never waits for
    // a tick to end to deliver them; the tick checks them as it would have here.
    if (handover.HandIn(commands, senderId)) return;
    std::lock_guard guard(lock);
    ApplyClientCommands(commands, senderId);
}

void SceneGameServer::ApplyClientCommands(const NetworkCommandList& commands, int32_t senderId)
{
    RoomMember* member = FindMember(senderId);
    WaitingMember* aside = member == nullptr ? FindOutside(setAside, senderId) : nullptr;
    // Members outside the room are heard only on their setups.
    WaitingMember* waiter = member != nullptr ? nullptr : aside != nullptr ? aside : FindOutside(waiting, senderId);
    if ((member == nullptr && waiter == nullptr) || departed.contains(senderId) || !SpendMessage(senderId)) return;
    bool changed = false;
    for (const auto& command : commands) {
        if (!command) continue;
        const auto claimed = ClaimedMember(*command);
        if (claimed && *claimed != senderId) continue;
        if (waiter != nullptr) {
            ApplySetupCommand(*command, waiter->member, waiter->setup);
        } else if (state == kLobby || !IsChoice(command->GetKind())) {
            ApplyCommand(*command, senderId, changed);
        }
    }
    if (aside != nullptr) ReturnFromAside(*aside);
    if (changed) QueueSnapshot();
}

void SceneGameServer::ReturnFromAside(WaitingMember& aside)
{
    if (state != kLobby || !IsCreatableHeroine(aside.setup.heroine) ||
        room.members.size() + waiting.size() >= OnlineRoomModel::kMaxMembers) {
        return;
    }
    room.members.push_back(std::move(aside.member));
    room.parameter->setups.push_back(aside.setup);
    setAside.erase(setAside.begin() + (&aside - setAside.data()));
    allReady = false;
    ResetCountdown();
    QueueSnapshot();
}

bool SceneGameServer::SpendMessage(int32_t memberId)
{
    const int64_t now = clock->NowMicroseconds();
    auto [entry, fresh] = allowances.try_emplace(memberId);
    Allowance& allowance = entry->second;
    if (fresh) {
        allowance.messages = Settings::kMemberMessageBurst;
        allowance.since = now;
    }
    allowance.messages = std::min(Settings::kMemberMessageBurst,
                                  allowance.messages + Settings::kMemberMessagesPerSecond *
                                                           static_cast<double>(std::max<int64_t>(now - allowance.since, 0)) / 1e6);
    allowance.since = now;
    if (allowance.messages < 1.0) {
        if (!std::exchange(allowance.warned, true)) {
            std::fprintf(stderr, "Server: member %d sends more than any game does; its messages are dropped\n", memberId);
        }
        return false;
    }
    allowance.messages -= 1.0;
    return true;
}

void SceneGameServer::ApplySetupCommand(const NetworkCommand& command, RoomMember& member, Game::Common::PlayerSetup& setup)
{
    switch (command.GetKind()) {
    case NetworkCommand_C2S_Name::kKind:
        // Peers refuse a snapshot with a longer name, so the room keeps names within the cap.
        member.name = CappedMemberName(NetworkCommandCast<NetworkCommand_C2S_Name>(&command)->name);
        break;
    case NetworkCommand_C2S_SelectPlayer::kKind: {
        const auto& select = *NetworkCommandCast<NetworkCommand_C2S_SelectPlayer>(&command);
        setup.heroine = select.heroine;
        setup.upgrades = ClampLevels(select.upgrades);
        break;
    }
    case NetworkCommand_C2S_SelectTraps::kKind: {
        const auto& select = *NetworkCommandCast<NetworkCommand_C2S_SelectTraps>(&command);
        // A kind that only a stage or a skill puts down would be bought for nothing.
        if (!Game::Rules::AreTrapKindsForSale(select.trapIds)) {
            std::fprintf(stderr, "Server: member %d chose a trap kind no player buys; its choice of traps is refused\n",
                         member.memberId);
            break;
        }
        setup.trapIds = select.trapIds;
        for (size_t slot = 0; slot < setup.trapLevels.size(); ++slot) setup.trapLevels[slot] = ClampLevels(select.trapLevels[slot]);
        break;
    }
    case NetworkCommand_C2S_SendSelectableStage::kKind:
        member.stages = NetworkCommandCast<NetworkCommand_C2S_SendSelectableStage>(&command)->stages;
        break;
    default:
        break;
    }
}

void SceneGameServer::ApplyCommand(NetworkCommand& command, int32_t senderId, bool& changed)
{
    const bool fromHost = senderId == room.hostMemberId;
    switch (command.GetKind()) {
    case NetworkCommand_C2S_Name::kKind:
    case NetworkCommand_C2S_SelectPlayer::kKind:
    case NetworkCommand_C2S_SelectTraps::kKind:
        ApplySetupCommand(command, *FindMember(senderId), *FindSetup(senderId));
        changed = true;
        break;
    case NetworkCommand_C2S_SelectStage::kKind:
        // The host alone chooses, and not while the countdown runs: every member readied for the
        // stage the room shows, and that is the stage played.
        if (!fromHost || room.counting) break;
        SelectStage(*NetworkCommandCast<NetworkCommand_C2S_SelectStage>(&command));
        changed = true;
        break;
    case NetworkCommand_C2S_SelectCompleted::kKind:
        // Only the offline start sends it, for the story's own heroine.
        if (fromHost) clearedBefore = NetworkCommandCast<NetworkCommand_C2S_SelectCompleted>(&command)->clearedBefore != 0;
        break;
    case NetworkCommand_C2S_FinishLoading::kKind:
        FindMember(senderId)->loaded = true;
        if (AllLoaded()) outgoing.push_back(MakeReference<NetworkCommand_S2C_AllPlayerFinishLoading>());
        break;
    case NetworkCommand_C2S_ExitGame::kKind:
        // A member that cannot load the stage cannot play the game: nobody plays it without them.
        if ((state == kBuilding || state == kRunning) && std::ranges::find(roster, senderId) != roster.end()) {
            GiveUpGame("a member cannot load the stage",
                       NameOf(*FindMember(senderId)) + u"さんがステージを読み込めず、中止しました。");
        }
        break;
    case NetworkCommand_C2S_StartGame::kKind:
        // Only the offline start sends it; the others start by the ready countdown.
        if (fromHost) startRequested = true;
        break;
    case NetworkCommand_C2S_Ready::kKind:
        FindMember(senderId)->ready = NetworkCommandCast<NetworkCommand_C2S_Ready>(&command)->ready > 0;
        allReady = std::ranges::all_of(room.members, &RoomMember::ready);
        room.counting = allReady;
        countdown = kStartCountdown;
        room.countdown = kStartCountdown;
        changed = true;
        break;
    case NetworkCommand_C2S_GameCommand::kKind:
        if (state == kRunning) TakeGameCommands(*NetworkCommandCast<NetworkCommand_C2S_GameCommand>(&command), senderId);
        break;
    case NetworkCommand_C2S_Message::kKind:
        QueueMessage(CappedText(NetworkCommandCast<NetworkCommand_C2S_Message>(&command)->text, NetworkCommand_C2S_Message::kMaxTextLength));
        changed = true;
        break;
    case NetworkCommand_C2S_SendSelectableStage::kKind:
        FindMember(senderId)->stages = NetworkCommandCast<NetworkCommand_C2S_SendSelectableStage>(&command)->stages;
        if (state == kLobby && !room.IsStageSelectableByAll(room.routeLetter, room.chapter, room.difficulty)) {
            ResetStageFor(*FindMember(senderId));
        }
        changed = true;
        break;
    default:
        break;  // server-to-peer kinds and the two that nothing sends
    }
}

void SceneGameServer::ResetStageFor(const RoomMember& member)
{
    constexpr uint16_t kRoute = u'F';
    constexpr int32_t kChapter = 1;
    constexpr int32_t kDifficulty = 1;
    const bool moved = room.routeLetter != kRoute || room.chapter != kChapter || room.difficulty != kDifficulty;
    room.routeLetter = kRoute;
    room.chapter = kChapter;
    room.difficulty = kDifficulty;
    // The peers show the difficulty the setups carry, and the game is played at it.
    room.parameter->difficulty = kDifficulty;
    // The host entering its own room only settles the first choice; a newcomer changes one made.
    if (moved && member.memberId != room.hostMemberId) {
        QueueMessage(NameOf(member) + u"さんが未クリアのため、第1章ノーマルに戻しました。");
    }
}

void SceneGameServer::SelectStage(const NetworkCommand_C2S_SelectStage& select)
{
    if (!IsValidStageChoice(select.routeLetter, select.chapter, select.difficulty) ||
        !IsKnownStage(MakeStageId(select.routeLetter, select.chapter, select.difficulty))) {
        return;
    }
    room.routeLetter = select.routeLetter;
    room.chapter = select.chapter;
    room.difficulty = select.difficulty;
    room.parameter->difficulty = select.difficulty;
}

bool SceneGameServer::IsKnownStage(int32_t id)
{
    if (!options.stageExists) return true;
    // Stage files do not come and go while the game runs.
    const auto [entry, fresh] = knownStages.try_emplace(id, false);
    if (fresh) entry->second = options.stageExists(id);
    return entry->second;
}

void SceneGameServer::TakeGameCommands(const NetworkCommand_C2S_GameCommand& batch, int32_t senderId)
{
    const auto player = std::ranges::find(roster, senderId);
    if (player == roster.end() || !game) return;
    const GameCommandGate gate(*game, *gameSetups, options.offline);
    Allowance& allowance = allowances[senderId];
    for (const ReferencePtr<Game::Command>& command : batch.GetCommands()) {
        if (!command) continue;
        if (allowance.waitingGameCommands >= Settings::kMaxWaitingGameCommands) {
            if (!std::exchange(allowance.warned, true)) {
                std::fprintf(stderr, "Server: member %d sends more game commands than any game does; they are dropped\n", senderId);
            }
            return;
        }
        if (!gate.Admit(*command, static_cast<int32_t>(player - roster.begin()))) continue;
        incoming.push_back(command);
        ++allowance.waitingGameCommands;
    }
}

// What the ticks handed out comes at once; what the main thread queued itself since the last tick
// comes too unless a tick is running, and then with that tick's commands.
void SceneGameServer::TakeOutgoing(NetworkCommandList& list)
{
    std::unique_lock guard(lock, std::try_to_lock);
    handover.TakeHandedOut(list);
    if (!guard.owns_lock()) return;
    std::ranges::move(outgoing, std::back_inserter(list));
    outgoing.clear();
}

void SceneGameServer::TakeReleased(std::vector<int32_t>& memberIds)
{
    std::unique_lock guard(lock, std::try_to_lock);
    if (!guard.owns_lock()) return;
    std::ranges::move(released, std::back_inserter(memberIds));
    released.clear();
}

void SceneGameServer::HandOverStageBytes(const std::vector<uint8_t>& bytes)
{
    std::lock_guard guard(lock);
    stageBytes = bytes;
}

void SceneGameServer::GiveUpStart()
{
    std::lock_guard guard(lock);
    if (state != kBuilding) return;
    GiveUpGame("the hosting peer cannot load the stage", kHostStageFailedText);
}

void SceneGameServer::GiveUpGame(const char* error, const std::u16string& text)
{
    lastError = error;
    std::fprintf(stderr, "Server: game given up: %s\n", error);
    QueueMessage(text);
    incoming.clear();
    if (game) {
        game->Finalize();
        game.reset();
    }
    ReturnToLobby();
}

void SceneGameServer::Tick()
{
    ticker.Pace();
    std::lock_guard guard(lock);
    for (const ServerHandover::HandedIn& list : handover.TakeHandedIn())
        ApplyClientCommands(list.commands, list.senderId);
    Step();
    handover.HandOut(outgoing);
}

void SceneGameServer::Step()
{
    LetGoUnproven();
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
        setupWaitTicks = 0;
        outgoing.push_back(MakeReference<NetworkCommand_S2C_WaitingPlayer>());
        return;
    }
    if (AllSetupsPlayable()) {
        StartGame();
    } else if (++setupWaitTicks >= kSetupWaitTicks) {
        GiveUpWaitingForSetups();
    }
}

void SceneGameServer::GiveUpWaitingForSetups()
{
    // A member that never chooses would hold every start: the players learn who it is, and it
    // leaves the room, so that the next start does not wait for it again. Where the transport can
    // end its connection it is let go, and its place at the transport is free; the host cannot be,
    // and waits aside until it chooses, as every member does where the transport cannot.
    std::u16string missing;
    size_t letGo = 0;
    size_t aside = 0;
    for (size_t i = 0; i < room.members.size();) {
        if (IsCreatableHeroine(room.parameter->setups[i].heroine)) {
            ++i;
            continue;
        }
        RoomMember& member = room.members[i];
        if (!missing.empty()) missing += u", ";
        missing += NameOf(member);
        if (options.releasesMembers && member.memberId != room.hostMemberId) {
            Release(member.memberId, "a start waited for its setup in vain");
            allowances.erase(member.memberId);
            ++letGo;
        } else {
            member.ready = false;
            setAside.push_back({std::move(member), room.parameter->setups[i]});
            ++aside;
        }
        room.members.erase(room.members.begin() + static_cast<std::ptrdiff_t>(i));
        room.parameter->setups.erase(room.parameter->setups.begin() + static_cast<std::ptrdiff_t>(i));
    }
    lastError = "a member sent no setup";
    std::fprintf(stderr, "Server: game not started: %s\n", lastError.c_str());
    QueueMessage(u"The game could not start: no heroine chosen by " + missing + u". " + GivenUpOutcome(letGo, aside));
    startRequested = false;
    allReady = false;
    setupWaitTicks = 0;
    ResetCountdown();
    QueueSnapshot();
}

void SceneGameServer::StartGame()
{
    room.parameter->difficulty = room.difficulty;
    room.parameter->clearedBefore = clearedBefore;
    room.SpendReadiness();
    QueueSnapshot();
    auto start = MakeReference<NetworkCommand_S2C_StartGame>();
    start->stageId = StageIdOf(room);
    outgoing.push_back(start);
    // The game is played as announced: every peer builds its world from this snapshot, whatever
    // arrives before the server builds its own.
    gameStageId = start->stageId;
    gameSetups = room.Copy().parameter;
    roster.clear();
    for (const RoomMember& member : room.members) roster.push_back(member.memberId);
    buildingTicks = 0;
    startRequested = false;
    allReady = false;
    lastError.clear();
    state = kBuilding;
}

void SceneGameServer::StepBuilding()
{
    if (stageBytes.empty()) {
        if (++buildingTicks >= kBuildTimeoutTicks)
            GiveUpGame("the stage file of the game did not arrive", kHostStageFailedText);
        return;
    }
    std::string error;
    game = gameMaker ? gameMaker({stageBytes, gameStageId, *gameSetups, options.offline}, error) : nullptr;
    stageBytes.clear();
    if (!game) {
        GiveUpGame(error.empty() ? "the server cannot build a game" : error.c_str(), kStageNotBuiltText);
        return;
    }
    endCountdown = kEndCountdown;
    state = kRunning;
}

void SceneGameServer::StepRunning()
{
    KW_ASSERT(game != nullptr);
    StartForDeparted();
    game->Update(incoming);
    if (runningTicks % kBatchInterval == 0) {
        Game::CommandList collected;
        game->CollectStateCommands(collected);
        auto batch = MakeReference<NetworkCommand_S2C_GameCommand>();
        batch->SetCommands(collected);
        outgoing.push_back(batch);
    }
    incoming.clear();
    for (auto& [member, allowance] : allowances) allowance.waitingGameCommands = 0;
    ++runningTicks;
    const Game::GameState phase = game->GetPhase();
    if ((phase == Game::kStateCleared || phase == Game::kStateFailed) && --endCountdown == 0) {
        state = kEnding;
    }
}

void SceneGameServer::StartForDeparted()
{
    // A player who has left cannot ask for the next wave; the others are not held up by it.
    for (const int32_t memberId : departed) {
        const auto player = std::ranges::find(roster, memberId);
        if (player == roster.end()) continue;
        auto start = MakeReference<Game::Command_C2S_Starting>();
        start->playerNumber = static_cast<int32_t>(player - roster.begin());
        incoming.push_back(start);
    }
}

void SceneGameServer::StepEnding()
{
    KW_ASSERT(game != nullptr);
    game->Finalize();
    game.reset();
    startRequested = false;
    allReady = false;
    ReturnToLobby();
}

void SceneGameServer::ReturnToLobby()
{
    state = kLobby;
    // Every member readies anew for the next game, and the countdown starts again with it.
    for (RoomMember& member : room.members) {
        member.ready = false;
        member.loaded = false;
    }
    for (const int32_t memberId : departed) {
        const auto found = std::ranges::find(room.members, memberId, &RoomMember::memberId);
        if (found == room.members.end()) continue;
        room.parameter->setups.erase(room.parameter->setups.begin() + (found - room.members.begin()));
        room.members.erase(found);
    }
    departed.clear();
    for (WaitingMember& waiter : waiting) {
        room.members.push_back(std::move(waiter.member));
        room.parameter->setups.push_back(waiter.setup);
    }
    waiting.clear();
    roster.clear();
    gameSetups = nullptr;
    for (auto& [member, allowance] : allowances) allowance.warned = false;
    ResetCountdown();
    QueueSnapshot();
}

void SceneGameServer::ResetCountdown()
{
    countdown = kStartCountdown;
    room.countdown = kStartCountdown;
    room.counting = false;
}

void SceneGameServer::QueueSnapshot() { outgoing.push_back(room.MakeSerializeRoomCommand()); }

void SceneGameServer::QueueMessage(const std::u16string& text)
{
    auto message = MakeReference<NetworkCommand_S2C_Message>();
    message->text = text;
    outgoing.push_back(message);
}

bool SceneGameServer::AllLoaded() const
{
    return std::ranges::all_of(
        room.members, [this](const RoomMember& member) { return member.loaded || departed.contains(member.memberId); });
}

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

Game::Common::PlayerSetup* SceneGameServer::FindSetup(int32_t memberId)
{
    RoomMember* member = FindMember(memberId);
    return member == nullptr ? nullptr : &room.parameter->setups[static_cast<size_t>(member - room.members.data())];
}

SceneGameServer::WaitingMember* SceneGameServer::FindOutside(std::vector<WaitingMember>& outside, int32_t memberId)
{
    const auto found =
        std::ranges::find(outside, memberId, [](const WaitingMember& waiter) { return waiter.member.memberId; });
    return found == outside.end() ? nullptr : &*found;
}

void SceneGameServer::ClearQueues()
{
    std::lock_guard guard(lock);
    incoming.clear();
    outgoing.clear();
    handover.Clear();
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
