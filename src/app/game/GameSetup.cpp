#include "app/game/GameSetup.h"

#include "menu/Logo.h"
#include "session/SWorldGame.h"
#include "session/SessionSlots.h"

void ConfigureGame(ShellOptions& options)
{
    options.makeFirstScene = Kw::Scenes::MakeLogoScene;
    options.shutdownSessions = KwM::Scenes::ShutdownSessions;
    KwM::Scenes::SetServerGameMaker(KwM::Scenes::MakeSWorldGameMaker());
}
