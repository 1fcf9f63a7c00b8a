// What the game costs a player's machine, each figure beside its reference, measured side by side
// in one run (on a loaded machine only the ratios hold). Everything runs in processes of its own,
// drawn by SDL's offscreen driver (Mesa's llvmpipe, as under Xvfb) unless SDL_VIDEODRIVER says
// otherwise; the game's screens are played by playscript, whose "measure" lines report the
// processor time of all the process's threads (the driver's rasteriser threads too) and the frame
// times; the bare programs of bench/machine/ are the references.
//
// BM_IdleScreen: the story stage select waiting for input: cpu_pct (target <= 15), beside
// bare_clear_pct, a bare loop that only clears and swaps at 60 frames a second.
// BM_TitleScreen: the title with its falling snow: cpu_pct (target <= 35) beside bare_pct, a bare
// loop drawing the same quads (the title's last frame) whole at 60 frames a second; x_bare their
// ratio (target <= 0.7: the title draws again only where the snow moved).
// BM_StoryMemory: the story path of tools/playscript/memory/story_memory.play in a window: peak_mb
// (target <= 200; with Mesa's software renderer this holds the renderer's own copy of every
// texture and its compiler) and over_menus_mb, the resident memory on the stage select after two
// battles over its level before them (target <= 20); peak_mb_headless, the same path on the
// headless core, is the game's own share.
// BM_BossStageMemory: F10, whose last wave brings Brontaric's sheet of over 10 MB, nine times over
// from the stage select in a window: peak_mb (target <= 200) and menus_after_mb, the stage select's
// resident memory after the last battle.
// BM_StartupToFirstFrame: the game on the demo data beside a bare SDL2 + OpenGL 3.3 window that is
// cleared and swapped, each started as a new process, in turn. A small library preloaded into both
// ends the process when its first SDL_GL_SwapWindow returns; a start is timed from fork to exit.
// Counters, medians of one repetition's starts: game_ms and bare_ms, and x_bare, their ratio
// (target <= 1.5); scene_ms, the game started again and ended at its second frame, the first that
// shows its first scene (the engine's own first frame shows an empty scene).
// Run with --benchmark_repetitions=5 and read the medians.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "DemoData.h"

namespace {

const std::string kGame = std::string(KW_GAME_DIR) + "/game";

// Milliseconds from the start of `program` to the end of its `frames`-th frame; negative when it
// failed.
double StartMs(const std::string& program, int frames)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("LD_PRELOAD", KW_FIRST_SWAP_EXIT, 1);
        setenv("KW_EXIT_AT_SWAP", std::to_string(frames).c_str(), 1);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_StartupToFirstFrame(benchmark::State& state)
{
    if (!bench::HaveDemoData(state)) {
        return;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::vector<double> game, bare, scene;
    for (auto _ : state) {
        const double gameMs = StartMs(kGame, 1);
        const double bareMs = StartMs(KW_BARE_GL_WINDOW, 1);
        const double sceneMs = StartMs(kGame, 2);
        if (gameMs < 0 || bareMs < 0 || sceneMs < 0) {
            state.SkipWithError("a program did not show its first frame (no OpenGL 3.3 here?)");
            return;
        }
        game.push_back(gameMs);
        bare.push_back(bareMs);
        scene.push_back(sceneMs);
        state.SetIterationTime(gameMs / 1e3);
    }
    state.counters["game_ms"] = Median(game);
    state.counters["bare_ms"] = Median(bare);
    state.counters["x_bare"] = Median(game) / Median(bare);
    state.counters["scene_ms"] = Median(scene);
}
BENCHMARK(BM_StartupToFirstFrame)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

// Whether `program` run with `arguments` (standard input from `input` unless empty) succeeded, and
// its output.
std::pair<bool, std::string> Output(const std::string& program, const std::vector<std::string>& arguments,
                                  const std::string& input = {})
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return {false, {}};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        if (!input.empty()) {
            const int in = open(input.c_str(), O_RDONLY);
            dup2(in, STDIN_FILENO);
        }
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string text;
    char buffer[65536];
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0;) {
        text.append(buffer, static_cast<size_t>(got));
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, text};
}

// The figures of the "measure NAME key=value ..." line named `name` in `output`.
std::map<std::string, double> Figures(const std::string& output, const std::string& name)
{
    std::istringstream lines(output);
    std::map<std::string, double> figures;
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("measure " + name + " ")) {
            continue;
        }
        std::istringstream words(line.substr(9 + name.size()));
        for (std::string word; words >> word;) {
            if (const auto equals = word.find('='); equals != std::string::npos) {
                figures[word.substr(0, equals)] = std::atof(word.c_str() + equals + 1);
            }
        }
    }
    return figures;
}

std::string MachineScript(const std::string& name)
{
    return std::string(KW_MACHINE_SCRIPTS) + "/" + name;
}

// A bare loop at 60 frames a second drawing the quads of `quads` (none: it only clears).
std::map<std::string, double> BareLoop(const std::string& quads, int frames)
{
    const auto [ok, output] = Output(KW_BARE_FRAME_LOOP, {std::to_string(frames)}, quads.empty() ? "/dev/null" : quads);
    return ok ? Figures(output, "bare") : std::map<std::string, double>{};
}

// A screen played by playscript in a window, its "measure" line named `name`; empty when it failed.
std::map<std::string, double> Screen(const std::string& script, const std::string& name, std::string* output = nullptr)
{
    const auto [ok, text] = Output(KW_PLAYSCRIPT, {"--window", MachineScript(script)});
    if (!ok) {
        return {};
    }
    if (output != nullptr) {
        *output = text;
    }
    return Figures(text, name);
}

constexpr int kMeasuredFrames = 300;

void BM_IdleScreen(benchmark::State& state)
{
    if (!bench::HaveDemoData(state)) {
        return;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::vector<double> game, bare, frame;
    for (auto _ : state) {
        const auto idle = Screen("idle_stage_select.play", "idle");
        const auto clear = BareLoop({}, kMeasuredFrames);
        if (idle.empty() || clear.empty()) {
            state.SkipWithError("the stage select or the bare loop did not run (no OpenGL 3.3 here?)");
            return;
        }
        game.push_back(idle.at("cpu_pct"));
        frame.push_back(idle.at("frame_ms"));
        bare.push_back(clear.at("cpu_pct"));
    }
    state.counters["cpu_pct"] = Median(game);
    state.counters["frame_ms"] = Median(frame);
    state.counters["bare_clear_pct"] = Median(bare);
}
BENCHMARK(BM_IdleScreen)->Iterations(1)->Unit(benchmark::kSecond);

void BM_TitleScreen(benchmark::State& state)
{
    if (!bench::HaveDemoData(state)) {
        return;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string quads = std::filesystem::temp_directory_path() / "bench_player_machine_title_quads";
    std::vector<double> game, bare;
    for (auto _ : state) {
        std::string output;
        const auto title = Screen("title.play", "title", &output);
        std::ofstream(quads) << output;
        const auto loop = BareLoop(quads, kMeasuredFrames);
        if (title.empty() || loop.empty()) {
            state.SkipWithError("the title or the bare loop did not run (no OpenGL 3.3 here?)");
            return;
        }
        game.push_back(title.at("cpu_pct"));
        bare.push_back(loop.at("cpu_pct"));
        state.counters["quads"] = loop.at("quads");
    }
    std::filesystem::remove(quads);
    state.counters["cpu_pct"] = Median(game);
    state.counters["bare_pct"] = Median(bare);
    state.counters["x_bare"] = Median(game) / Median(bare);
}
BENCHMARK(BM_TitleScreen)->Iterations(1)->Unit(benchmark::kSecond);

// Played in a window and headless: the peak of the window's run and how far the stage select's
// resident memory after the battles lies over its level before them; the headless run's peak is the
// game's own share (the driver's copies of the textures and its compiler left out).
void BM_StoryMemory(benchmark::State& state)
{
    if (!bench::HaveDemoData(state)) {
        return;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::map<std::string, double> before, after, headless;
    for (auto _ : state) {
        // The script's own memory checks may fail; the figures are printed all the same.
        const auto window = Output(KW_PLAYSCRIPT, {"--window", KW_STORY_MEMORY_SCRIPT}).second;
        before = Figures(window, "menus_before");
        after = Figures(window, "menus_after");
        headless = Figures(Output(KW_PLAYSCRIPT, {KW_STORY_MEMORY_SCRIPT}).second, "menus_after");
    }
    if (before.empty() || after.empty() || headless.empty()) {
        state.SkipWithError("the story path did not reach its end");
        return;
    }
    state.counters["peak_mb"] = after.at("peak_mb");
    state.counters["menus_mb"] = before.at("rss_mb");
    state.counters["over_menus_mb"] = after.at("rss_mb") - before.at("rss_mb");
    state.counters["peak_mb_headless"] = headless.at("peak_mb");
}
// One run: the path takes about forty seconds, as the battles' host steps on the clock.
BENCHMARK(BM_StoryMemory)->Iterations(1)->Unit(benchmark::kSecond);

// Nine battles of the chapter of five bosses in a window: the peak of the session, which holds
// Brontaric's large sheet at the end of each, and the stage select's resident memory after.
void BM_BossStageMemory(benchmark::State& state)
{
    if (!bench::HaveDemoData(state)) {
        return;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::map<std::string, double> after;
    for (auto _ : state) {
        after = Screen("boss_stage_memory.play", "boss_stage_memory");
    }
    if (after.empty()) {
        state.SkipWithError("the nine battles did not reach their end");
        return;
    }
    state.counters["peak_mb"] = after.at("peak_mb");
    state.counters["menus_after_mb"] = after.at("rss_mb");
}
// One run of about three minutes.
BENCHMARK(BM_BossStageMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
