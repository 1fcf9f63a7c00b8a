// Plays a script of frame-stamped inputs and checkpoints on the game (see the README's "Other
// commands"): `playscript [--window] [--folder DIR] [--keep] [--shots DIR] [--half-shots] [--game DIR]
// [--room-service HOST:PORT] SCRIPT`.
#include <cstdio>
#include <cstring>
#include <string>

#include "Player.h"
#include "app/shell/StartupPaths.h"

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: playscript [--window] [--folder DIR] [--keep] [--shots DIR] [--half-shots] [--game DIR]\n"
                 "                  [--room-service HOST:PORT] SCRIPT\n"
                 "  --window   a real window (needs a display or SDL_VIDEODRIVER=offscreen); takes the shots\n"
                 "  --folder   the game's working folder (Config.dat, SaveData.dat); default: a temporary one\n"
                 "  --keep     keep the temporary folder\n"
                 "  --shots    where shot lines write their pictures (default: the current folder)\n"
                 "  --half-shots  pictures at half the game's size, each pixel the mean of four\n"
                 "  --game     the folder of the engine core and the packages (default: this program's)\n"
                 "  --room-service  the name server the game goes online with (frames at 60 a second)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    PlayScript::Options options;
    options.gameDir = GetExecutableDirectory(ExecutablePath());
    options.shots = std::filesystem::current_path();
    std::string scriptPath;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--window") {
            options.window = true;
        } else if (argument == "--half-shots") {
            options.halfShots = true;
        } else if (argument == "--keep") {
            options.keep = true;
        } else if (argument == "--folder" && hasValue) {
            options.folder = argv[++i];
        } else if (argument == "--shots" && hasValue) {
            options.shots = argv[++i];
        } else if (argument == "--room-service" && hasValue) {
            options.roomService = argv[++i];
        } else if (argument == "--game" && hasValue) {
            options.gameDir = argv[++i];
        } else if (!argument.starts_with("--") && scriptPath.empty()) {
            scriptPath = argument;
        } else {
            return Usage();
        }
    }
    if (scriptPath.empty()) {
        return Usage();
    }
    auto script = PlayScript::Script::Load(scriptPath);
    if (!script) {
        return 2;
    }
    return PlayScript::Player(std::move(options), std::move(*script)).Run();
}
