#include "battle/Battle.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

#include "battle/BattleExits.h"
#include "battle/BattleHud.h"
#include "battle/BattleInput.h"
#include "battle/BattleMusic.h"
#include "battle/GameCamera.h"
#include "battle/LayerField.h"
#include "battle/LayerUI.h"
#include "data/SaveData.h"
#include "data/StageKey.h"
#include "engine/Engine.h"
#include "engine/Layer2D.h"
#include "model/client/Enemy.h"
#include "model/client/Player.h"
#include "model/client/Tutorial.h"
#include "model/client/World.h"
#include "model/command/ClientCommands.h"
#include "model/common/GameState.h"
#include "services/GameSound.h"
#include "services/InputDoor.h"
#include "session/SceneGameClient.h"
#include "session/SessionSlots.h"
#include "view/Effect.h"
#include "view/FieldProjection.h"
#include "widgets/NewsLayer.h"

namespace Kw::Game {

namespace {

using KwM::Game::World;
using enum KwM::Game::GameState;

// Every change out of the battle fades it out over a second and the next scene in over half one.
constexpr float kExitFadeOut = 1.0f;
constexpr float kExitFadeIn = 0.5f;

constexpr int32_t kFastConversationUpdates = 10;
// A conversation that opens while the player still clicks and keys through a fight takes none of
// it for its first three quarters of a second.
constexpr int32_t kConversationSettleFrames = 45;
// A click goes on from a line only once the line has stood whole for half a second, so that clicks
// that keep coming from a fight show every line whole before it goes. The text types faster than
// anyone reads it, so a player who reads first never waits for this.
constexpr int32_t kWholeLineFrames = 30;
// Boss kinds that enter without a cut-in.
constexpr uint8_t kBossesWithoutCutin[] = {22, 23};

// The result's timeline in frames of the cleared phase, and of the failed phase for the prompt.
constexpr int32_t kFirstStarFrame = 20;
constexpr int32_t kSecondStarFrame = 40;
constexpr int32_t kThirdStarFrame = 60;
constexpr int32_t kClearedPromptFrame = 120;
constexpr int32_t kFailedPromptFrame = 60;

// How long a phase's own input waits after it opens. The result waits for its prompt even when slow
// frames run the steps of its countdown out sooner, so that the stars and the score are seen.
int32_t SettleFramesOf(KwM::Game::GameState phase)
{
    switch (phase) {
    case kStateConversation: return kConversationSettleFrames;
    case kStateCleared: return kClearedPromptFrame;
    case kStateFailed: return kFailedPromptFrame;
    default: return 0;
    }
}

// Played at the sound's own volume, whatever the sound-effect setting.
void PlayUnscaled(const std::u16string& path)
{
    if (auto* sound = eng::Engine::GetSound()) {
        const auto source = eng::LoadSoundSource(path, true);
        sound->Play(source.get());
    }
}

void PlayMusic(const Music& music)
{
    PlayBGM(std::u16string(music.path), music.loopStart, music.scale);
}

void StopMusic()
{
    CurrentBGMState& bgm = CurrentBGM();
    if (!bgm.source) {
        return;
    }
    if (auto* sound = eng::Engine::GetSound()) {
        sound->Stop(bgm.playId);
    }
    ReleaseBGM();
    bgm.playId = -1;
}

}  // namespace

// The steps go by the session's clock, as the host's server ticks do.
Battle::Battle(KwM::Scenes::SceneGameClient& session)
    : session_(&session),
      stepClock_([clock = session.GetClock()] { return static_cast<uint64_t>(clock->NowMicroseconds()); })
{}

// A battle that is dropped without its release (the engine ended while it faded out) still stops
// the world calling into it.
Battle::~Battle()
{
    StopListening();
}

std::shared_ptr<BattleHud> Battle::MakeHudLayer()
{
    return std::make_shared<LayerUI>();
}

void Battle::SetUp()
{
    field_ = std::make_shared<LayerField>();
    views_ = FieldViews(*field_);
    hud_ = MakeHudLayer();
    UpdateSessions();
    world_ = KwM::ReferencePtr<World>::Share(session_->GetWorld());
    if (world_) {
        InstallListeners();
        world_->gamepadPrompt = InputDoor::PromptKind() != GamepadState::PromptKind::KeyboardMouse;
        localPlayerNumber_ = world_->localPlayerNumber;
        preload_ = BattlePreload(BattlePreload::KindsOf(*world_));
    } else {
        std::fprintf(stderr, "battle: the session holds no game; the field stays empty\n");
    }
    AddLayer(field_);
    AddLayer(hud_);
    camera_ = std::make_shared<GameCamera>();
    field_->AddObject(camera_);
    heroineControl_ = HeroineControl(world_.get(), localPlayerNumber_, camera_);
    if (world_ && world_->GetStage() != nullptr) {
        field_->PlaceGoalEffects(*world_->GetStage());
    }
}

void Battle::InstallListeners()
{
    World& world = *world_;
    listening_ = KwM::Listening([this, &world](KwM::Listening::Ears& ears) {
        World::Callbacks& callbacks = world.callbacks;
        ears.Listen(callbacks.phaseChanged, [this](World&) { OnPhaseChanged(); });
        ears.Listen(callbacks.objectAdded, [this](KwM::Game::Object& object) { OnObjectAdded(object); });
        ears.Listen(callbacks.objectRemoved, [this](KwM::Game::Object& object) { OnObjectRemoved(object); });
        ears.Listen(callbacks.enemyEscaped, [this](KwM::Game::Enemy& enemy) { OnEnemyEscaped(enemy); });
        ears.Listen(callbacks.damage,
                    [this](KwM::Game::Charactor& unit, int32_t damage) { field_->ShowDamageNumber(unit, damage); });
        ears.Listen(callbacks.enemyDefeated,
                    [this](KwM::Game::Charactor& unit, int32_t combo, int32_t comboCount, int32_t money, bool) {
                        field_->ShowKillRewards(unit, combo, money);
                        hud_->SetCombo(comboCount);
                    });
        ears.Listen(callbacks.bossCutin, [this](KwM::Game::Enemy* boss) { OnBossCutin(boss); });
        ears.Listen(callbacks.stageResult, [this](KwM::Game::Common::StageResult result) { OnStageResult(result); });
        ears.Listen(callbacks.alert, [this](RTS::Vector2 point) { hud_->AddAlertAt(point); });
        ears.Listen(callbacks.pause, [this] { OnPauseRequested(); });
        if (world.tutorial) {
            ears.Listen(world.tutorial->onStateChanged,
                        [this](KwM::TutorialState state) { OnTutorialStateChanged(state); });
        }
    });
}

void Battle::OnActivated()
{
    if (world_) {
        world_->ReplayObjectsToListeners();
    }
}

void Battle::UpdateBeforeLayers()
{
    const int32_t steps = stepClock_.StepsOfFrame();
    // A message box over the battle takes every input: the battle reads none under it, so the press
    // that closes the box does nothing else.
    messageOver_ = Scenes::IsMessageOpen(*this);
    ForgetEndedCutin();
    if (world_) {
        field_->SetIsUpdated(!world_->IsFrozen());
    }
    CheckConnection();
    hud_->ShowHostWait(session_->IsHostSilent());
    if (world_) {
        ReturnToOnlineRoom();
        ReadPhaseInput();
        // A game that stands still takes no slot or skill: the player's own cut-in covers the field
        // as the pause menu does, and a cut-in ended by the partner's peer may yet hold the world.
        if (KwM::Game::Player* heroine = SteeredHeroine(); heroine != nullptr && !world_->IsFrozen()) {
            heroineControl_.ReadCommands(FieldInput(), *heroine);
        }
        ReadPauseInput();
        ShowResult();
        SendDebugCommands();
    }
    RunSteps(steps);
    ++frame_;
}

void Battle::UpdateSessions()
{
    if (auto* offline = KwM::Scenes::GetOfflineSession()) {
        offline->Update();
    }
    if (auto* online = KwM::Scenes::GetOnlineSession()) {
        online->Update();
    }
}

// The first frames never look: a session that is still settling may report itself lost.
void Battle::CheckConnection()
{
    if (frame_ < kFirstConnectionCheckFrame || leaving_) {
        return;
    }
    if (!session_->IsGameLost()) {
        return;
    }
    session_->DisconnectAndWait();
    disconnected_ = true;
    LeaveFor(GetBattleExits().disconnectedNetwork, "lost-connection");
}

// Also when the host has given the game up before it ended: nobody plays it any more.
void Battle::ReturnToOnlineRoom()
{
    if (KwM::Scenes::IsOnlineOnly() && (world_->resultCountdown <= 0 || session_->IsGameGivenUp())) {
        LeaveFor(GetBattleExits().onlineRoom, "online room");
    }
}

void Battle::ReadPhaseInput()
{
    if (world_->phase != inputPhase_) {
        inputPhase_ = world_->phase;
        phaseInput_.Open(FieldInput(), SettleFramesOf(inputPhase_));
    } else {
        phaseInput_.Update(FieldInput());
    }
    switch (world_->phase) {
    case kStateConversation: ReadConversationInput(); break;
    case kStatePreparation:
        if (!messageOver_ && BattleInput::Pushed(FieldInput(), BattleAction::StartWaves)) {
            world_->SendStarting();
        }
        break;
    case kStateCleared:
    case kStateFailed: ReadLeaveInput(); break;
    default: break;
    }
}

void Battle::ReadConversationInput()
{
    KwM::Game::Conversation* conversation = world_->conversation.get();
    if (conversation == nullptr) {
        return;
    }
    if (!conversation->IsWaiting()) {
        world_->SendEndConversation();
        conversation_ = {};
        return;
    }
    const bool held = pauseLayer_ || messageOver_;
    if (held) {
        conversation->Update(false, false);
    } else if (phaseInput_.Held(FieldInput(), BattleAction::FastConversation)) {
        conversation->FastForward(kFastConversationUpdates);
    } else {
        const bool lineRead = conversation_.waiting && wholeLineFrames_ >= kWholeLineFrames;
        conversation->Update(lineRead && phaseInput_.Pushed(FieldInput(), BattleAction::NextStep), false);
    }
    conversation->Draw(conversation_);
    // A skipped conversation drops what it had still to do, its music too.
    wholeLineFrames_ = conversation_.waiting ? wholeLineFrames_ + 1 : 0;
    if (!held && phaseInput_.Pushed(FieldInput(), BattleAction::SkipConversation)) {
        conversation->Reset();
    }
}

// An online game goes back to its room by itself once the countdown has run out. The button that
// aimed at the last enemy, still held as the result opens, does not leave it, nor does any push
// before the prompt shows.
void Battle::ReadLeaveInput()
{
    if (messageOver_ || leaving_ || !IsOffline() || world_->resultCountdown > 0 ||
        !phaseInput_.Pushed(FieldInput(), BattleAction::Leave)) {
        return;
    }
    const auto chapter = StageKey::Chapter(static_cast<uint32_t>(world_->GetStage()->stageId));
    if (world_->phase == kStateCleared && chapter == kLastChapter) {
        LeaveFor(GetBattleExits().credits, "staff roll");
    } else {
        LeaveFor(GetBattleExits().stageSelect, "stage select");
    }
}

// The pause key closes the menu it opened: it is read on the menu while the menu is open.
void Battle::ReadPauseInput()
{
    const InputDoor::LayerInput input = pauseLayer_ ? InputDoor::For(pauseLayer_->GetInputPass()) : FieldInput();
    if (messageOver_ || !BattleInput::Pushed(input, BattleAction::Pause) || leaving_ || world_->online) {
        return;
    }
    if (pauseLayer_) {
        ClosePause();
    } else {
        world_->SendPauseResume();
    }
}

void Battle::ClosePause()
{
    if (!pauseLayer_) {
        return;
    }
    pauseLayer_->Dispose();
    pauseLayer_.reset();
    if (world_) {
        world_->SendPauseResume();
    }
}

// The stars and the score show the result the world reported before or with the phase change; a
// result that came later than the 20th frame of the cleared phase is shown as zeros.
void Battle::ShowResult()
{
    if (world_->phase == kStateCleared) {
        const int32_t stars = result_.rank;
        switch (clearedFrames_) {
        case kFirstStarFrame:
            hud_->ShowResultStar(-1, stars >= 1);
            hud_->ShowResultScore(result_.score);
            break;
        case kSecondStarFrame: hud_->ShowResultStar(0, stars >= 2); break;
        case kThirdStarFrame: hud_->ShowResultStar(1, stars >= 3); break;
        case kClearedPromptFrame:
            if (!world_->online) {
                hud_->ShowReturnPrompt();
            }
            break;
        default: break;
        }
        ++clearedFrames_;
    } else if (world_->phase == kStateFailed) {
        if (failedFrames_ == kFailedPromptFrame && !world_->online) {
            hud_->ShowReturnPrompt();
        }
        ++failedFrames_;
    }
}

void Battle::SendDebugCommands()
{
    if (messageOver_) {
        return;
    }
    if (auto command = debug_.Poll(FieldInput().Keyboard(), !world_->online)) {
        world_->SendCommand(std::move(command));
    }
}

void Battle::RunSteps(int32_t steps)
{
    for (int32_t step = 0; step < steps; ++step) {
        if (KwM::Game::Player* heroine = SteeredHeroine()) {
            heroineControl_.Step(FieldInput(), *heroine);
        }
        UpdateSessions();
    }
}

// The battle's own keys, clicks and pad presses: those of its top layer, while nothing covers it.
InputDoor::LayerInput Battle::FieldInput() const
{
    return InputDoor::For(hud_->GetInputPass());
}

KwM::Game::Player* Battle::LocalHeroine() const
{
    return world_ ? world_->FindPlayer(localPlayerNumber_) : nullptr;
}

// The local heroine while the player steers her: in the preparation and the waves, with no message
// box over the battle.
KwM::Game::Player* Battle::SteeredHeroine() const
{
    KwM::Game::Player* heroine = messageOver_ ? nullptr : LocalHeroine();
    return heroine != nullptr && IsPlaying() ? heroine : nullptr;
}

bool Battle::IsPlaying() const
{
    return world_->phase == kStatePreparation || world_->phase == kStateWave;
}

// Offline is any game while the offline session exists, and every game without an online one.
bool Battle::IsOffline() const
{
    return KwM::Scenes::GetOfflineSession() != nullptr || KwM::Scenes::GetOnlineSession() == nullptr;
}

void Battle::LeaveFor(const SceneMaker& maker, const char* what)
{
    if (leaving_) {
        return;
    }
    leaving_ = true;
    ChangeToMadeScene(maker, kExitFadeOut, kExitFadeIn, what);
}

void Battle::OnPhaseChanged()
{
    conversation_ = {};
    switch (world_->phase) {
    case kStatePreparation:
        PlayMusic(kPreparationMusic);
        for (const int32_t index : world_->nextWaveEntrances) {
            if (index >= 0 && static_cast<size_t>(index) < world_->entrances.size()) {
                const KwM::Game::Common::StageRect& entrance = world_->entrances[static_cast<size_t>(index)];
                hud_->AddMinimapMarker({static_cast<float>(entrance.x) + static_cast<float>(entrance.width) / 2.0f,
                                        static_cast<float>(entrance.y) + static_cast<float>(entrance.height) / 2.0f});
            }
        }
        break;
    case kStateWave: {
        PlayUnscaled(u"SoundEffect/GameUI/StartWave.wav");
        const auto stageId = static_cast<uint32_t>(world_->GetStage()->stageId);
        PlayMusic(BattleMusicFor(StageKey::Route(stageId), StageKey::Chapter(stageId)));
        hud_->ClearMinimapMarkers();
        break;
    }
    case kStateCleared:
        PlayUnscaled(u"SoundEffect/GameUI/Win.wav");
        hud_->ShowWin();
        PlayMusic(kWinMusic);
        break;
    case kStateFailed:
        PlayUnscaled(u"SoundEffect/GameUI/Lose.wav");
        hud_->ShowLose();
        PlayMusic(kLoseMusic);
        break;
    case kStateReturned:
        StopMusic();
        LeaveFor(GetBattleExits().stageSelect, "stage select");
        break;
    default: break;
    }
}

void Battle::OnObjectAdded(KwM::Game::Object& object)
{
    views_.Add(object);
}

void Battle::OnObjectRemoved(KwM::Game::Object& object)
{
    views_.Remove(object);
}

std::shared_ptr<eng::Object2D> Battle::FindCharactorView(const KwM::Game::Charactor& charactor) const
{
    return views_.FindCharactor(charactor);
}

void Battle::VisitCharactorBars(const std::function<void(const CharactorBar&)>& visit) const
{
    views_.VisitCharactorBars(visit);
}

std::shared_ptr<Effect> Battle::MakeGroundEffect(const std::u16string& path) const
{
    return std::make_shared<Effect>(path, u"", true);
}

void Battle::OnEnemyEscaped(KwM::Game::Enemy& enemy)
{
    PlayUnscaled(u"SoundEffect/GameBasic/Enemy_Escape.wav");
    const auto effect = MakeEffectView(u"Effect/UNIT_ESCAPED.efk");
    effect->SetScale(1.0f, 1.0f);
    SetFieldPosition(*effect, enemy.x, enemy.y, enemy.z);
    field_->AddObject(effect);
    hud_->ShowLifeDamage();
}

// The server holds its world still until the cut-in is over, which the cut-in tells it as it goes.
// One that is not shown is over at once: a kind without one, or a boss this peer never saw (killed
// before its arrival was sent), which would otherwise stop the battle for good. A new boss's cut-in
// takes the place of one still running here (this peer is slower than the one that ended it): the
// server holds the game for the new one, and its end is what it waits for.
void Battle::OnBossCutin(KwM::Game::Enemy* boss)
{
    const int32_t bossId = world_->cutinBossId;
    if (cutinLayer_ && cutinBossId_ == bossId) {
        return;  // the same cut-in told again
    }
    if (cutinLayer_) {
        cutinLayer_->Dispose();
        cutinLayer_.reset();
    }
    cutinBossId_ = bossId;
    const bool shown = boss != nullptr &&
                       std::ranges::find(kBossesWithoutCutin, boss->GetEnemyKind()) == std::end(kBossesWithoutCutin);
    cutinLayer_ = shown ? hud_->MakeBossCutinLayer(*boss) : nullptr;
    if (cutinLayer_) {
        AddLayer(cutinLayer_);
    } else {
        world_->SendFinishBossCutin(bossId);
    }
}

void Battle::ForgetEndedCutin()
{
    if (cutinLayer_ && !cutinLayer_->GetIsAlive()) {
        cutinLayer_.reset();
    }
}

// One pause menu at a time, and none online: a repeated request (the host may send any number)
// stacks nothing.
void Battle::OnPauseRequested()
{
    if (pauseLayer_ || world_->online) {
        return;
    }
    pauseLayer_ = hud_->MakePauseLayer();
    if (pauseLayer_) {
        AddLayer(pauseLayer_);
    }
}

void Battle::OnStageResult(const KwM::Game::Common::StageResult& result)
{
    SaveData& save = SaveData::Instance();
    save.CheckAchievements(result);
    save.Save();
    result_ = result;
}

void Battle::OnTutorialStateChanged(KwM::TutorialState state)
{
    hud_->ClearTutorialMarkers();
    const KwM::Game::Tutorial::Marker marker = KwM::Game::Tutorial::MarkerOf(state);
    if (marker.size > 0.0f) {
        hud_->AddTutorialMarker(marker.x, marker.y, marker.size);
    }
}

// The world stops calling into the battle before the session may shut it down (which still reports
// its objects' removal).
void Battle::OnRelease()
{
    StopListening();
    views_.Clear();
    heroineControl_ = {};
    if (KwM::Scenes::GetOfflineSession() != nullptr) {
        KwM::Scenes::CloseOfflineSession();
    } else if (auto* online = KwM::Scenes::GetOnlineSession()) {
        if (disconnected_) {
            KwM::Scenes::ShutdownSessions();
        } else {
            online->ReturnToRoom();
        }
    }
    world_ = nullptr;
}

void Battle::StopListening()
{
    listening_.Close();
}

}  // namespace Kw::Game
