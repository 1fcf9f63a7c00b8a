// Plays a script of frame-stamped inputs and checkpoints on the game (see README.md beside this
// file): `playscript [--window] [--fast] [--folder DIR] [--keep] [--shots DIR] [--half-shots] [--game DIR]
// [--room-service HOST:PORT] SCRIPT`.
#include <string>

#include "Player.h"
#include "ToolArguments.h"
#include "shell/StartupPaths.h"

int main(int argc, char** argv)
{
    ToolArguments args(
        argc, argv,
        "[--window] [--fast] [--folder DIR] [--keep] [--shots DIR] [--half-shots] [--game DIR] [--room-service "
        "HOST:PORT] SCRIPT",
        "Plays a script of frame-stamped inputs and checkpoints on the game.\n"
        "  --window        a real window (needs a display or SDL_VIDEODRIVER=offscreen); takes the shots\n"
        "  --fast          frames as fast as they can with a window too (the game's clocks move 1/60 s a frame)\n"
        "  --folder        the game's working folder (Config.dat, SaveData.dat); default: a temporary one\n"
        "  --keep          keep the temporary folder\n"
        "  --shots         where shot lines write their pictures (default: the current folder)\n"
        "  --half-shots    pictures at half the game's size, each pixel the mean of four\n"
        "  --game          the folder of the engine core and the packages (default: this program's)\n"
        "  --room-service  the name server the game goes online with (frames at 60 a second)");
    PlayScript::Options options;
    options.window = args.Flag("--window");
    options.fast = args.Flag("--fast");
    options.keep = args.Flag("--keep");
    options.halfShots = args.Flag("--half-shots");
    options.folder = args.Value("--folder").value_or("");
    options.shots = args.Value("--shots").value_or(std::filesystem::current_path().string());
    options.roomService = args.Value("--room-service").value_or("");
    options.gameDir = args.Value("--game").value_or(GetExecutableDirectory(ExecutablePath()));
    const auto words = args.Words(1, 1);
    if (const auto exit = args.Finish()) return *exit;

    auto script = PlayScript::Script::Load(words[0]);
    if (!script) {
        return ToolArguments::kMistakeExitCode;
    }
    return PlayScript::Player(std::move(options), std::move(*script)).Run();
}
