#include "app/game/GameSetup.h"

#include "app/game/StageSelectStub.h"
#include "battle/BattleExits.h"
#include "menu/Credits.h"
#include "menu/DisconnectedNetwork.h"
#include "menu/FrontEndScenes.h"
#include "menu/Logo.h"
#include "menu/NewsLayer.h"
#include "menu/Title.h"
#include "model/testing/StandInKinds.h"
#include "session/SWorldGame.h"
#include "session/SessionSlots.h"
#include "session/testing/HostedRoom.h"

namespace {

std::shared_ptr<eng::Layer2D> MakeMessageLayer(const std::u16string& message, std::function<void()> onClose)
{
    auto layer = Kw::Scenes::ShowMessageLayer();
    layer->message = message;
    layer->onClose = std::move(onClose);
    return layer;
}

}  // namespace

void ConfigureGame(ShellOptions& options)
{
    options.makeFirstScene = Kw::Scenes::MakeLogoScene;
    options.shutdownSessions = KwM::Scenes::ShutdownSessions;
    // Until every heroine, trap and enemy kind has its classes, both worlds give the kinds without
    // one a demo class (on the server) and a stand-in (on the clients); the built kinds keep theirs.
    KwM::Scenes::SetServerGameMaker(KwM::Scenes::Testing::DemoServerGames());
    KwM::Scenes::SetClientKindsMaker(KwM::Game::Testing::RegisterStandInKinds);
    // The stage select and the online room are stand-ins until they are built.
    Kw::Scenes::SetStageSelectMaker(MakeStageSelectStub);
    Kw::Game::SetBattleExits({
        .stageSelect = MakeStageSelectStub,
        .credits = Kw::Scenes::MakeCreditsScene,
        .disconnectedNetwork = Kw::Scenes::MakeDisconnectedNetworkScene,
        .onlineRoom = Kw::Scenes::MakeTitleScene,
        .messageLayer = MakeMessageLayer,
    });
}
