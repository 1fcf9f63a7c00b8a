#include "online/OnlineRoom.h"

#include <utility>

#include "battle/BattleExits.h"
#include "battle/Loading.h"
#include "engine/Engine.h"
#include "engine/TransitionFade.h"
#include "menu/DisconnectedNetwork.h"
#include "online/ConnectionEndNotice.h"
#include "online/SessionNoticeText.h"
#include "services/GameSound.h"
#include "session/SceneGameClient.h"
#include "session/SessionSlots.h"
#include "widgets/MenuSound.h"
#include "widgets/NewsLayer.h"

namespace Kw::Scenes {

namespace {

constexpr const char16_t* kPingSound = u"SoundEffect/GameUI/Ping.wav";
constexpr float kFadeSeconds = 0.5f;

void FadeOutMusic()
{
    if (CurrentBGM().source) {
        FadeOutBGM(kMusicFadeSeconds);
    }
}

}  // namespace

void PlayRoomPing() { PlayMenuSound(kPingSound); }

void OnlineRoom::SetUp()
{
    const auto* session = KwM::Scenes::GetOnlineSession();
    model_ = session != nullptr ? session->GetRoomModel() : std::make_shared<KwM::Scenes::OnlineRoomModel>();
    layer_ = MakeOnlineRoomLayer(model_);
    AddLayer(layer_);
    ListenToModel();
}

// The reactions hold the scene weakly: a model outlives the scene that shows it. The countdown's
// tick only plays the ping, so it stays for a snapshot that arrives while the game runs.
void OnlineRoom::ListenToModel()
{
    const auto bind = [weak = WeakAs<OnlineRoom>()](void (OnlineRoom::*reaction)()) {
        return [weak, reaction] {
            if (const auto scene = weak.lock()) {
                (scene.get()->*reaction)();
            }
        };
    };
    KwM::Scenes::OnlineRoomModel& model = *model_;
    listening_ = KwM::Listening([&](KwM::Listening::Ears& ears) {
        ears.Keep(model.countdownTick, PlayRoomPing);
        ears.Listen(model.chat, PlayRoomPing);
        ears.Listen(model.gameStarted, bind(&OnlineRoom::StartGame));
        ears.Listen(model.leaveRoom, bind(&OnlineRoom::ReturnToLounge));
        ears.Listen(model.roomUpdated, [weak = std::weak_ptr(layer_)] {
            if (const auto layer = weak.lock()) {
                layer->Refresh();
            }
        });
        ears.Listen(model.hostLeft, bind(&OnlineRoom::OnHostLeft));
        ears.Listen(model.connectionLost, bind(&OnlineRoom::OnConnectionLost));
    });
}

void OnlineRoom::UpdateAfterLayers()
{
    // Keeps the model alive through its own update: leaving the room gives the session a new one.
    const auto model = model_;
    model->Update();
    EndLostSession();
    ShowSessionNotice();
    layer_->Refresh();
}

void OnlineRoom::ShowSessionNotice()
{
    auto* session = KwM::Scenes::GetOnlineSession();
    if (session == nullptr || leaving_ || IsMessageOpen(*this)) {
        return;
    }
    if (const auto notice = session->TakeNotice(KwM::Scenes::NoticeScreen::kRoom)) {
        auto box = ShowMessageLayer();
        box->message = SessionNoticeText(*notice);
        AddLayer(box);
    }
}

// The model has closed the lost session; the online mode ends with it, so it leaves its slot too,
// and the next Online visit connects anew instead of finding a dead session there.
void OnlineRoom::EndLostSession()
{
    if (std::exchange(connectionLost_, false)) {
        KwM::Scenes::CloseOnlineSession();
    }
}

void OnlineRoom::StartGame()
{
    leaving_ = true;
    eng::Engine::ChangeSceneWithTransition(std::make_shared<Game::Loading>(KwM::Scenes::GetOnlineSession()),
                                           eng::MakeTransitionFade(kFadeSeconds, kFadeSeconds), true);
    FadeOutMusic();
    listening_.Close();
}

void OnlineRoom::ReturnToLounge()
{
    leaving_ = true;
    Game::ChangeToMadeScene(OnlineLoungeMaker(), kFadeSeconds, kFadeSeconds, "online lounge");
    FadeOutMusic();
    listening_.Close();
}

void OnlineRoom::OnConnectionLost()
{
    leaving_ = true;
    eng::Engine::ChangeSceneWithTransition(MakeLostConnectionScene(),
                                           eng::MakeTransitionFade(kFadeSeconds, kFadeSeconds), true);
    listening_.Close();
    connectionLost_ = true;
}

// Also while the countdown runs: without the host no snapshot comes any more, so a frozen
// countdown would keep the player in the room for good.
void OnlineRoom::OnHostLeft()
{
    if (model_->session != nullptr) {
        model_->session->LeaveRoom();
    }
    model_->leaveRoom();
}

// Also when the session has replaced its model since (leaving a room does so): what the scene
// installed is on the model it showed.
void OnlineRoom::OnLeave()
{
    listening_.Close();
}

SceneMaker OnlineRoomMaker()
{
    return [] { return std::make_shared<OnlineRoom>(); };
}

std::shared_ptr<eng::Scene> MakeLostConnectionScene()
{
    auto scene = MakeDisconnectedNetworkScene();
    const KwM::Scenes::SceneGameClient* session = KwM::Scenes::GetOnlineSession();
    if (session != nullptr && session->GetConnectionEnd().cause == Network::ConnectionEnd::Cause::Stopped) {
        scene->message = kServiceStoppedNotice;
    }
    return scene;
}

}  // namespace Kw::Scenes
