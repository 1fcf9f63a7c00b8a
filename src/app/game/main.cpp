// The game's executable: runs from its own folder, where the packages and the engine core sit.
#include "app/game/GameSetup.h"
#include "app/shell/StartupPaths.h"

int main()
{
    ShellOptions options;
    options.folder = GetExecutableDirectory(ExecutablePath());
    ConfigureGame(options);
    return GameShell(std::move(options)).Run();
}
