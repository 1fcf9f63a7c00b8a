#include "app/game/GameSetup.h"

#include <cstdio>

#include "menu/FrontEndScenes.h"
#include "menu/Logo.h"
#include "menu/StageSelect.h"
#include "session/SWorldGame.h"
#include "session/SessionSlots.h"

namespace {

// Starts the offline game of the chosen story stage. The scenes that load and play a battle are
// not part of the game yet, so a started game is closed again and the stage select reports that
// the stage cannot start.
std::shared_ptr<eng::Scene> StartStoryStage(const Kw::Scenes::StoryStage& stage)
{
    auto& inPlay = KwM::Scenes::CurrentStageInPlay();
    inPlay = {stage.route, stage.chapter, stage.difficulty, false};
    if (!KwM::Scenes::StartOfflineSession()) {
        return nullptr;
    }
    std::fprintf(stderr, "Game: the battle scenes are not built yet; the offline game is closed\n");
    KwM::Scenes::CloseOfflineSession();
    return nullptr;
}

}  // namespace

void ConfigureGame(ShellOptions& options)
{
    options.makeFirstScene = Kw::Scenes::MakeLogoScene;
    options.shutdownSessions = KwM::Scenes::ShutdownSessions;
    KwM::Scenes::SetServerGameMaker(KwM::Scenes::MakeSWorldGameMaker());
    Kw::Scenes::SetStageSelectMaker(Kw::Scenes::MakeStageSelectScene);
    Kw::Scenes::SetStoryStarter(StartStoryStage);
}
