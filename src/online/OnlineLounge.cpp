#include "online/OnlineLounge.h"

#include <cstdio>

#include "base/TextConversion.h"
#include "engine/Engine.h"
#include "engine/TransitionFade.h"
#include "menu/Title.h"
#include "online/ConnectionEndNotice.h"
#include "online/OnlineLoungeConnecting_Layer.h"
#include "online/OnlineLoungeInputLayer.h"
#include "online/OnlineLoungeNews_Layer.h"
#include "online/OnlineLoungeRoomLayer.h"
#include "online/RoomServiceSettings.h"
#include "online/SessionNoticeText.h"
#include "session/SessionSlots.h"
#include "widgets/MenuSound.h"

namespace Kw::Scenes {

namespace {

constexpr float kLeaveFadeSeconds = 0.5f;

std::shared_ptr<OnlineLoungeConnecting_Layer> MakeConnectingOverlay()
{
    auto connecting = std::make_shared<OnlineLoungeConnecting_Layer>();
    connecting->text = u"接続中...";
    return connecting;
}

SceneMaker& RoomMaker()
{
    static SceneMaker maker;
    return maker;
}

// Why the online session's connection failed or ended, as far as its transport can tell.
Network::ConnectionEnd SessionEnd()
{
    const KwM::Scenes::SceneGameClient* session = KwM::Scenes::GetOnlineSession();
    return session != nullptr ? session->GetConnectionEnd() : Network::ConnectionEnd();
}

// The notice of the end of the online mode says why it ended. Where no service answered it names the
// address tried, so that a player can tell a wrong address from a service that is down; for the
// local one, standard error says how to start it.
std::u16string EndText(bool whileConnecting)
{
    const Network::ConnectionEnd end = SessionEnd();
    const std::u16string server = Network::LoadRoomServiceSettings().nameServer;
    const bool noAnswer = end.cause == Network::ConnectionEnd::Cause::NoAnswer ||
                          (end.cause == Network::ConnectionEnd::Cause::Unknown && whileConnecting);
    if (noAnswer) {
        const std::string address = RTS::Utf16ToUtf8String(end.server.empty() ? server : end.server);
        std::fprintf(stderr, "online: no room service answered at %s\n", address.c_str());
        if (address.starts_with("127.") || address.starts_with("localhost")) {
            std::fprintf(stderr,
                         "online: to play on this machine, start tools/roomserver (build/default/tools/roomserver/"
                         "roomserver) and write the address it prints into %s in the player's data folder or "
                         "beside the game as \"name_server = 127.0.0.1:PORT\"\n",
                         Settings::kRoomServiceFile);
        }
    }
    return ConnectionEndNotice(end, whileConnecting, server);
}

}  // namespace

void SetOnlineRoomMaker(SceneMaker maker) { RoomMaker() = std::move(maker); }

std::shared_ptr<eng::Scene> MakeOnlineRoomScene()
{
    return RoomMaker() ? RoomMaker()() : std::make_shared<eng::Scene>();
}

std::shared_ptr<OnlineLounge> MakeOnlineLoungeScene() { return std::make_shared<OnlineLounge>(); }

void OnlineLounge::SetUp()
{
    model_ = std::make_shared<KwM::Scenes::OnlineLoungeModel>();
    model_->OnStateChanged = [this](int32_t state) { OnClientState(state); };
    model_->OnConnectFailed = [this] { OnConnectionFailed(); };
    model_->OnEnterRoomFailed = [this] { OnEnterRoomFailed(); };
    model_->OnDisconnected = [this] { OnDisconnected(); };
    list_ = std::make_shared<OnlineLounge_Layer>(model_);
    AddLayer(list_);
    PutOverlay(MakeConnectingOverlay());
}

void OnlineLounge::UpdateAfterLayers()
{
    model_->Update();
    ShowSessionNotice();
    if (frame_ == kStartFrame && !model_->HadSession() && !KwM::Scenes::StartOnlineSession()) {
        if (auto failed = model_->OnConnectFailed) {
            failed();
        }
    }
    ++frame_;
}

void OnlineLounge::OnClientState(int32_t state)
{
    switch (state) {
    case KwM::Scenes::kClientConnected:
        DropOverlay();
        list_->rooms = model_->roomList;
        list_->RefreshPage();
        break;
    case KwM::Scenes::kClientEntering:
        // A room's game server may take as long to answer as the lounge's own connection.
        PutOverlay(MakeConnectingOverlay());
        break;
    case KwM::Scenes::kClientInRoom:
        LeaveFor(MakeOnlineRoomScene());
        break;
    default:
        break;
    }
}

// The two ends of the online mode: what covered the list ("接続中...", a dialog) goes, so that the
// notice stands alone on the dimmed lounge rather than over a word that is no longer so.
void OnlineLounge::OnConnectionFailed()
{
    DropOverlay();
    ShowConnectionFailedNotice();
    model_->OnConnectFailed = nullptr;
    model_->OnDisconnected = nullptr;
}

void OnlineLounge::OnDisconnected()
{
    DropOverlay();
    ShowDisconnectedNotice();
    model_->OnConnectFailed = nullptr;
    model_->OnEnterRoomFailed = nullptr;
    model_->OnDisconnected = nullptr;
}

void OnlineLounge::ShowConnectionFailedNotice()
{
    ShowNotice(EndText(true), [this] { ReturnToTitle(); });
}

void OnlineLounge::ShowJoinFailedNotice() { ShowNotice(u"入室に失敗しました。", nullptr); }

// The wait for the room is over, also while the room given up is still being left: its "接続中..."
// goes, so that the notice does not stand over a word that is no longer so.
void OnlineLounge::OnEnterRoomFailed()
{
    if (std::dynamic_pointer_cast<OnlineLoungeConnecting_Layer>(overlay_)) {
        DropOverlay();
    }
    ShowJoinFailedNotice();
}

void OnlineLounge::ShowDisconnectedNotice()
{
    ShowNotice(EndText(false), [this] { ReturnToTitle(); });
}

// Over the list, once it is there, and not over a lounge that is leaving: the next screen would
// take it away unread.
void OnlineLounge::ShowSessionNotice()
{
    auto* session = KwM::Scenes::GetOnlineSession();
    const auto open = sessionNotice_.lock();
    if (session == nullptr || session->GetState() != KwM::Scenes::kClientConnected || leaving_ ||
        (open && open->GetIsAlive())) {
        return;
    }
    if (const auto notice = session->TakeNotice(KwM::Scenes::NoticeScreen::kLounge)) {
        sessionNotice_ = ShowNotice(std::u16string(SessionNoticeText(*notice)), nullptr);
    }
}

std::shared_ptr<OnlineLoungeNews_Layer> OnlineLounge::ShowNotice(const std::u16string& text,
                                                                 std::function<void()> onClose)
{
    auto notice = std::make_shared<OnlineLoungeNews_Layer>();
    notice->message = text;
    notice->onClose = std::move(onClose);
    AddLayer(notice);
    return notice;
}

// Notices that close together may each lead here; the lounge leaves once.
void OnlineLounge::ReturnToTitle()
{
    if (leaving_) {
        return;
    }
    KwM::Scenes::CloseOnlineSession();
    PutOverlay(eng::MakeLayer2D());
    LeaveFor(MakeTitleScene(Title::kOnline));
}

void OnlineLounge::LeaveFor(const std::shared_ptr<eng::Scene>& next)
{
    leaving_ = true;
    FadeOutBGM(kMusicFadeSeconds);
    eng::Engine::ChangeSceneWithTransition(next, eng::MakeTransitionFade(kLeaveFadeSeconds, kLeaveFadeSeconds), true);
}

void OnlineLounge::OpenCreateRoomDialog()
{
    auto dialog = std::make_shared<OnlineLoungeRoomLayer>();
    PutOverlay(dialog);
    OnlineLoungeRoomLayer* raw = dialog.get();
    // A dialog still open when the lounge goes is released unconfirmed and asks for nothing.
    dialog->onClose = [this, raw] {
        if (!raw->confirmed) {
            return;
        }
        model_->CreateRoom(raw->roomName,
                           raw->password.empty() ? std::nullopt : std::optional<std::u16string>(raw->password));
    };
}

void OnlineLounge::OpenPasswordDialog(int32_t roomIndex)
{
    auto dialog = std::make_shared<OnlineLoungeInputLayer>();
    PutOverlay(dialog);
    OnlineLoungeInputLayer* raw = dialog.get();
    dialog->onClose = [this, raw, roomIndex] {
        if (raw->confirmed && !raw->password.empty()) {
            model_->JoinRoom(roomIndex, raw->password);
        }
    };
}

void OnlineLounge::DropOverlay()
{
    if (overlay_) {
        overlay_->Dispose();
        overlay_.reset();
    }
}

void OnlineLounge::PutOverlay(std::shared_ptr<eng::Layer2D> layer)
{
    overlay_ = std::move(layer);
    AddLayer(overlay_);
}

}  // namespace Kw::Scenes
