/*
 * Keeps at most one offline and one online session, together with the stage in play and the
 * start-up settings, in one static object that the functions here share. MakeSession builds either
 * kind from those settings, so they must be set before a session starts. The offline start then
 * blocks in RunOfflineStart, updating the session until its world is built. The online start
 * returns once connecting has begun, and a hook fills in the stage later.
 */
#include "session/SessionSlots.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "data/PlayerSettings.h"
#include "data/SaveData.h"
#include "model/factory/Generator.h"
#include "session/network/NativeClient.h"

namespace KwM::Scenes {

namespace {

struct Slots {
    std::unique_ptr<SceneGameClient> offline;
    std::unique_ptr<SceneGameClient> online;
    StageInPlay stage;
    ServerGameMaker serverGameMaker;
    std::function<void(Game::Generator&)> clientKinds;
    std::chrono::milliseconds offlineStartLimit{kOfflineStartLimit};
    std::shared_ptr<SessionClock> clock = SessionClock::Steady();
};

Slots& TheSlots()
{
    // Built on the first call, so the setters work whatever the order of static initialisation.
    static Slots slots;
    return slots;
}

// The mode is the native transport's; the online transport has none.
std::unique_ptr<SceneGameClient> MakeSession(int32_t transportKind, int32_t transportMode = 0)
{
    auto session = std::make_unique<SceneGameClient>();
    SceneGameClient::Settings settings;
    settings.stageLoaders = Game::Common::StageCallback::Current();
    settings.serverGameMaker = TheSlots().serverGameMaker;
    settings.transportKind = transportKind;
    settings.transportMode = transportMode;
    settings.clock = TheSlots().clock;
    if (!session->Init(std::move(settings))) return nullptr;
    // The hook is stored in the session it points to, so a plain pointer is enough. The kinds
    // maker is looked up when the hook runs, not when the session is made.
    SceneGameClient* raw = session.get();
    session->lateGameStartHook = [raw] {
        if (const auto& kinds = TheSlots().clientKinds) kinds(*raw->GetWorld()->GetGenerator());
    };
    return session;
}

bool WasClearedBefore(const StageInPlay& stage)
{
    // Relies on the ids of a stage's difficulties being consecutive: the id for difficulty 0 plus
    // 0 to 3 covers all four, and one cleared difficulty is enough.
    const uint32_t base = MakeStageId(stage.routeLetter, stage.chapter, 0);
    for (uint32_t difficulty = 0; difficulty < 4; ++difficulty) {
        if (SaveData::Instance().GetClearedStageFlag(base + difficulty)) return true;
    }
    return false;
}

// Drives the fresh offline session until its client world exists; false when a step fails or the
// whole start takes longer than the limit (a server that never answers must not hang the game).
// It waits on the session's clock, which a scripted run moves in step with its server.
bool RunOfflineStart(SceneGameClient& session, const StageInPlay& stage)
{
    const auto sleep = [clock = session.GetClock()](int milliseconds) { clock->SleepMilliseconds(milliseconds); };
    // The limit counts real time even when the session sleeps on a scripted clock. It is tested
    // between steps, so a single long Update can overrun it.
    const auto deadline = std::chrono::steady_clock::now() + TheSlots().offlineStartLimit;
    const auto late = [deadline] {
        if (std::chrono::steady_clock::now() < deadline) return false;
        std::fprintf(stderr, "Session: the offline game did not start in time\n");
        return true;
    };
    while (session.GetState() == kClientConnecting) {
        if (late()) return false;
        session.Update();
        sleep(16);
    }
    if (!session.HostRoom(u"Offline", SavedStageId())) {
        return false;
    }
    while (session.GetState() == kClientEntering) {
        if (late()) return false;
        session.Update();
        sleep(16);
    }
    // The choice and the start request are sent again on every pass once the room has a member,
    // until the world is built. Failure is tested before success, so a start error wins even if a
    // world exists.
    for (;;) {
        if (late()) return false;
        session.Update();
        if (!session.GetStartError().empty() || session.GetState() == kClientDisconnected) return false;
        if (session.GetWorld() != nullptr && session.GetWorld()->IsBuilt()) return true;
        if (!session.GetRoom().members.empty()) {
            session.SendSelectStage(stage.routeLetter, stage.chapter, stage.difficulty);
            session.SendSelectCompleted(stage.clearedBefore);
            session.SendStartGame();
        }
        sleep(5);
    }
}

}  // namespace

void SetServerGameMaker(ServerGameMaker maker) { TheSlots().serverGameMaker = std::move(maker); }
void SetClientKindsMaker(std::function<void(Game::Generator&)> maker) { TheSlots().clientKinds = std::move(maker); }
void SetOfflineStartLimit(std::chrono::milliseconds limit) { TheSlots().offlineStartLimit = limit; }
void SetSessionClock(std::shared_ptr<SessionClock> clock)
{
    TheSlots().clock = std::move(clock);
}
StageInPlay& CurrentStageInPlay() { return TheSlots().stage; }

int32_t SavedStageId()
{
    const auto& save = SaveData::Instance();
    // Only the low byte of the saved difficulty counts: 0x0102 gives 2.
    return MakeStageId(save.selectedRoute, save.selectedChapter, save.selectedDifficulty & 0xff);
}
std::u16string GetPlayerName() { return ::GetPlayerName(); }
SceneGameClient* GetOfflineSession() { return TheSlots().offline.get(); }
SceneGameClient* GetOnlineSession() { return TheSlots().online.get(); }

bool StartOfflineSession()
{
    Slots& slots = TheSlots();
    if (slots.offline) return false;
    // Must come before RunOfflineStart, which sends this flag to the server along with the stage
    // choice.
    slots.stage.clearedBefore = WasClearedBefore(slots.stage);
    slots.offline = MakeSession(Network::kNativeTransport, Network::NativeClient::kLoopBack);
    if (!slots.offline || !slots.offline->Connect()) {
        slots.offline.reset();
        return false;
    }
    if (!RunOfflineStart(*slots.offline, slots.stage)) {
        CloseOfflineSession();
        return false;
    }
    return true;
}

bool StartOnlineSession()
{
    Slots& slots = TheSlots();
    if (slots.online) return false;
    slots.online = MakeSession(Network::kOnlineTransport);
    if (!slots.online) return false;
    // Set before Connect, so that it is in place before any game can start.
    slots.online->gameStartHook = CopyOnlineStageChoice;
    if (!slots.online->Connect()) {
        slots.online.reset();
        return false;
    }
    return true;
}

void CopyOnlineStageChoice()
{
    Slots& slots = TheSlots();
    if (!slots.online) return;
    const OnlineRoomModel& room = slots.online->GetRoom();
    slots.stage = {room.routeLetter, room.chapter, room.difficulty, true};
}

void ShutdownSessions()
{
    CloseOnlineSession();
    CloseOfflineSession();
}

void CloseOnlineSession()
{
    Slots& slots = TheSlots();
    // The slot is emptied only after Close returns, so code that runs during Close can still find
    // the session through GetOnlineSession.
    if (slots.online) slots.online->Close();
    slots.online.reset();
}

void CloseOfflineSession()
{
    Slots& slots = TheSlots();
    if (slots.offline) slots.offline->Close();
    slots.offline.reset();
}

// False while both sessions exist, as well as when there is none.
bool IsOnlineOnly() { return !TheSlots().offline && TheSlots().online; }

}  // namespace KwM::Scenes
