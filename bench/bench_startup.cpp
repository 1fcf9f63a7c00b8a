// Start-up to the first frame shown: the game on the demo data beside a bare SDL2 + OpenGL 3.3
// window that is cleared and swapped, each started as a new process, in turn, in the same run
// (SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise). A small library preloaded into
// both ends the process when its first SDL_GL_SwapWindow returns; a start is timed from fork to
// exit. Counters, medians of one repetition's starts: game_ms and bare_ms, and x_bare, their ratio
// (target <= 1.5); scene_ms, the game started again and ended at its second frame, the first that
// shows its first scene (the engine's own first frame shows an empty scene).
// BM_BattlePeakMemory plays the scripted keyboard battle on F02 (tools/playscript) in a process of
// its own and prints its peak resident memory: peak_mb drawn through OpenGL (target <= 150; with
// Mesa's software renderer this holds the renderer's own copy of every texture and its compiler),
// peak_mb_headless on the headless core, the game's own share.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

// The scripted battle from its loading screen to the stage select it returns to; the peak resident
// memory of its process in MB, negative when the run failed.
double BattlePeakMb(bool window)
{
    const std::string shots = std::filesystem::temp_directory_path() / "bench_startup_shots";
    std::filesystem::create_directories(shots);
    const pid_t pid = fork();
    if (pid == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        if (window) {
            execl(KW_PLAYSCRIPT, KW_PLAYSCRIPT, "--window", "--shots", shots.c_str(), KW_BATTLE_SCRIPT,
                  static_cast<char*>(nullptr));
        } else {
            execl(KW_PLAYSCRIPT, KW_PLAYSCRIPT, KW_BATTLE_SCRIPT, static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    std::filesystem::remove_all(shots);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? static_cast<double>(usage.ru_maxrss) / 1024.0 : -1;
}

void BM_BattlePeakMemory(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    double peakMb = 0;
    double headlessMb = 0;
    for (auto _ : state) {
        peakMb = BattlePeakMb(true);
        headlessMb = BattlePeakMb(false);
        if (peakMb < 0 || headlessMb < 0) {
            state.SkipWithError("the scripted battle failed");
            return;
        }
    }
    state.counters["peak_mb"] = peakMb;
    state.counters["peak_mb_headless"] = headlessMb;
}
// One run: each script takes about twenty seconds, as its host steps on the clock.
BENCHMARK(BM_BattlePeakMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
