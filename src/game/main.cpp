// The game's executable: runs from the folder of its packages, beside it in a build tree or in the
// installed data folder, with the engine core found the same way.
#include "game/GameSetup.h"
#include "shell/StartupPaths.h"

int main()
{
    ShellOptions options;
    GameFiles files = LocateGameFiles(GetExecutableDirectory(ExecutablePath()));
    options.folder = std::move(files.folder);
    options.coreLibraryPath = std::move(files.coreLibrary);
    ConfigureGame(options);
    return GameShell(std::move(options)).Run();
}
