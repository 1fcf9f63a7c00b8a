// The game's executable: runs from its own folder, where the packages and the engine core sit.
#include "app/shell/GameShell.h"
#include "app/shell/StartupPaths.h"
#include "session/SWorldGame.h"
#include "session/SessionSlots.h"

int main()
{
    ShellOptions options;
    options.folder = GetExecutableDirectory(ExecutablePath());
    options.shutdownSessions = KwM::Scenes::ShutdownSessions;
    KwM::Scenes::SetServerGameMaker(KwM::Scenes::MakeSWorldGameMaker());
    return GameShell(std::move(options)).Run();
}
