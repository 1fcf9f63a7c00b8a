// Plays a script of frame-stamped inputs and checkpoints on the game (see README.md beside this
// file): `playscript [--window] [--fast] [--folder DIR] [--keep] [--shots DIR] [--half-shots] [--game DIR]
// [--room-service HOST:PORT] SCRIPT`; or walks through it at random:
// `playscript --walk SEED [--frames N] [--save NAME] [--start SCENE] [--rooms [--play-games]] [--record FILE]`.
#include <cstdint>
#include <limits>
#include <string>

#include "Player.h"
#include "ToolArguments.h"
#include "Walk.h"
#include "shell/StartupPaths.h"

namespace {

// An empty name is refused, and so is one with a character outside the set. That rules out dots,
// slashes and capitals: "new-game_2" passes, "../new" does not.
bool IsFixtureName(const std::string& name)
{
    return !name.empty() && name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-_") == std::string::npos;
}

int RunWalk(PlayScript::Options options, PlayScript::WalkOptions walkOptions)
{
    PlayScript::Walk walk(std::move(walkOptions));
    // The walk is built first because the player takes its script when constructed, and Drive then
    // works with the walk itself. The player is a temporary and is gone before the report.
    const int code = PlayScript::Player(std::move(options), walk.GetScript()).Drive(walk);
    walk.Report();
    // A failed walk exits with 1 whatever the player returned; otherwise the player's own code
    // stands.
    return walk.Failed() ? 1 : code;
}

}  // namespace

// Reads every option first, then checks the ones that depend on each other, and only after Finish
// picks one of two ways to run: a random walk when a seed was given, or a script loaded from the
// one word on the command line. An option read after Finish would escape the checks.
int main(int argc, char** argv)
{
    ToolArguments args(
        argc, argv,
        "[--window] [--fast] [--folder DIR] [--keep] [--shots DIR] [--half-shots] [--game DIR] [--room-service "
        "HOST:PORT [--room-service-transport tcp]] [--pace N] SCRIPT\n"
        "       playscript --walk SEED [--frames N] [--save NAME] [--start SCENE] [--rooms [--play-games]] [--record "
        "FILE] [--pace N] [--window] "
        "[--keep] "
        "[--game DIR]",
        "Plays a script of frame-stamped inputs and checkpoints on the game, or walks through it at random.\n"
        "  --window        a real window (needs a display or SDL_VIDEODRIVER=offscreen); takes the shots\n"
        "  --fast          frames as fast as they can with a window too (the game's clocks move 1/60 s a frame)\n"
        "  --folder        the game's working folder (Config.dat, SaveData.dat); default: a temporary one\n"
        "  --keep          keep the temporary folder\n"
        "  --shots         where shot lines write their pictures (default: the current folder)\n"
        "  --half-shots    pictures at half the game's size, each pixel the mean of four\n"
        "  --game          the folder of the engine core and the packages (default: this program's)\n"
        "  --room-service  the name server the game goes online with (frames at 60 a second)\n"
        "  --room-service-transport  udp (default) or tcp: how the game reaches that room service\n"
        "  --pace          with a room service: frames at N times 60 a second and the game's clocks N times\n"
        "                  as fast (every side of a game at the same pace; the network's timers keep real time)\n"
        "  --walk          random inputs from the seed, the game held to its rules every frame\n"
        "  --frames        how many frames the walk goes on before its last way back (default 20000)\n"
        "  --save          the save fixture the walk starts from (default: a new game)\n"
        "  --start         the scene the walk starts in: Logo (default), Credits or DisconnectedNetwork\n"
        "  --rooms         a room service for the walk to go online with (frames at 60 a second)\n"
        "  --play-games    with --rooms: head for online games and play each to its end, pressing the room's\n"
        "                  inputs while it fades in from the game; failed when no game ended\n"
        "  --record        where the walk writes its inputs as a script");
    PlayScript::Options options;
    options.window = args.Flag("--window");
    options.fast = args.Flag("--fast");
    options.keep = args.Flag("--keep");
    options.halfShots = args.Flag("--half-shots");
    options.folder = args.Value("--folder").value_or("");
    // The default is spelled out as the full path of the folder the program was started in, so it
    // still means that folder once the game works in its own.
    options.shots = args.Value("--shots").value_or(std::filesystem::current_path().string());
    options.roomService = args.Value("--room-service").value_or("");
    options.roomServiceTransport = args.Value("--room-service-transport").value_or("udp");
    // The default of udp passes this check too, so it needs no test for whether the option was
    // given.
    if (options.roomServiceTransport != "udp" && options.roomServiceTransport != "tcp") {
        args.Mistake("--room-service-transport needs udp or tcp");
    }
    options.pace = args.Integer("--pace", 1, 8, 1);
    options.gameDir = args.Value("--game").value_or(GetExecutableDirectory(ExecutablePath()));
    // The fallback of -1 lies below the lowest seed and stands for no walk, which leaves 0 as a
    // seed like any other.
    const int32_t seed = args.Integer("--walk", 0, std::numeric_limits<int32_t>::max(), -1);
    PlayScript::WalkOptions walk;
    walk.frames = args.Integer("--frames", 1, std::numeric_limits<int32_t>::max(), 20000);
    walk.save = args.Value("--save").value_or("");
    walk.start = args.Value("--start").value_or("");
    walk.rooms = args.Flag("--rooms");
    walk.games = args.Flag("--play-games");
    // The game runs in its own folder; the record goes where the command line means.
    if (const auto record = args.Value("--record")) {
        walk.record = std::filesystem::absolute(*record);
    }
    const bool walking = seed >= 0;
    // A walk takes no word and a script run exactly one; the words[0] below relies on that.
    const auto words = args.Words(walking ? 0 : 1, walking ? 0 : 1);
    if (!walk.save.empty() && !IsFixtureName(walk.save)) {
        args.Mistake("--save takes a fixture's name: small letters, digits, - and _");
    }
    if (walk.games && !walk.rooms) {
        args.Mistake("--play-games needs --rooms");
    }
    // An empty start means the option was not given, and the walk is left to its own default.
    if (!walk.start.empty() && !PlayScript::Walk::CanStartIn(walk.start)) {
        args.Mistake("--start takes Logo, Credits or DisconnectedNetwork");
    }
    // A value here is an exit code, and it ends the program before the game is started.
    if (const auto exit = args.Finish()) return *exit;

    if (walking) {
        // The seed is 0 or more on this path, so the cast keeps its value.
        walk.seed = static_cast<uint32_t>(seed);
        return RunWalk(std::move(options), std::move(walk));
    }
    auto script = PlayScript::Script::Load(words[0]);
    // A script that does not load ends with the same exit code as a mistake on the command line.
    if (!script) {
        return ToolArguments::kMistakeExitCode;
    }
    return PlayScript::Player(std::move(options), std::move(*script)).Run();
}
