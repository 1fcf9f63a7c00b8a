#include "game/GameSetup.h"

#include "battle/BattleExits.h"
#include "battle/Loading.h"
#include "menu/Credits.h"
#include "menu/FrontEndScenes.h"
#include "menu/Logo.h"
#include "menu/StageSelect.h"
#include "menu/Title.h"
#include "online/CloudClient.h"
#include "online/OnlineLounge.h"
#include "online/OnlineRoom.h"
#include "session/SWorldGame.h"
#include "session/SessionSlots.h"
#include "widgets/NewsLayer.h"

namespace {

std::shared_ptr<eng::Layer2D> MakeMessageLayer(const std::u16string& message, std::function<void()> onClose)
{
    auto layer = Kw::Scenes::ShowMessageLayer();
    layer->message = message;
    layer->onClose = std::move(onClose);
    return layer;
}

// Starts the offline game of the chosen story stage and shows it from its loading scene; nothing
// when the game does not start, and the stage select says so.
std::shared_ptr<eng::Scene> StartStoryStage(const Kw::Scenes::StoryStage& stage)
{
    KwM::Scenes::CurrentStageInPlay() = {stage.route, stage.chapter, stage.difficulty, false};
    if (!KwM::Scenes::StartOfflineSession()) {
        return nullptr;
    }
    return std::make_shared<Kw::Game::Loading>(KwM::Scenes::GetOfflineSession());
}

// The battle closes the offline session when it goes; one that outlives every battle scene was
// started for a loading scene that never came, and would keep the next stage from starting.
bool CloseLeftOverGame()
{
    if (KwM::Scenes::GetOfflineSession() == nullptr) {
        return false;
    }
    KwM::Scenes::CloseOfflineSession();
    return true;
}

}  // namespace

void ConfigureGame(ShellOptions& options)
{
    options.makeFirstScene = Kw::Scenes::MakeLogoScene;
    options.firstScenePictures = {Kw::Scenes::kLogoPicture};
    options.shutdownSessions = KwM::Scenes::ShutdownSessions;
    KwM::Scenes::SetServerGameMaker(KwM::Scenes::MakeSWorldGameMaker());
    Network::SetOnlineClientMaker(Network::MakeCloudClient);
    Kw::Scenes::SetStageSelectMaker(Kw::Scenes::MakeStageSelectScene);
    Kw::Scenes::SetStoryStarter(StartStoryStage);
    Kw::Scenes::SetLeftOverGameCloser(CloseLeftOverGame);
    Kw::Scenes::SetOnlineLoungeMaker(Kw::Scenes::MakeOnlineLoungeScene);
    Kw::Scenes::SetOnlineRoomMaker(Kw::Scenes::OnlineRoomMaker());
    Kw::Game::SetBattleExits({
        .stageSelect = Kw::Scenes::MakeStageSelectScene,
        .credits = Kw::Scenes::MakeCreditsScene,
        .disconnectedNetwork = Kw::Scenes::MakeLostConnectionScene,
        .onlineRoom = Kw::Scenes::OnlineRoomMaker(),
        .messageLayer = MakeMessageLayer,
    });
}
