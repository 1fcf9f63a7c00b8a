// The real executable, started from a copy of the game's folder on SDL's offscreen video driver
// (no display needed) and closed the way a desktop closes a program: with SIGTERM, which SDL turns
// into a quit event.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "ShellTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kPatience = 30s;

// The game's folder: the executable copied (it finds its folder through /proc/self/exe, which
// would see through a link), the core and the packages linked.
fs::path MakeGameFolder(const fs::path& root, bool withDataPack)
{
    const fs::path game = root / "game";
    fs::create_directories(game);
    fs::copy_file(ShellTest::kGameDir / "game", game / "game");
    for (const char* name : {"libEngine_core.so", "Data01.pack"}) {
        ShellTest::LinkPackage(game, name);
    }
    if (withDataPack) {
        ShellTest::LinkPackage(game, "Data.pack");
    }
    return game;
}

// Starts the program with its standard error in a file, from another working directory, with the
// player's data folder under `dataHome` and no display: drawing offscreen when `offscreen`, else as
// a player would start it.
pid_t Start(const fs::path& program, const fs::path& errors, const fs::path& dataHome, bool offscreen)
{
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        if (offscreen) {
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("DISPLAY");  // no message box can wait for a click
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("XDG_RUNTIME_DIR");  // nor a Wayland display be found from a desktop session
        if (freopen(errors.c_str(), "w", stderr) == nullptr || chdir("/") != 0) {
            _exit(127);
        }
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// True once the process handles SIGTERM itself (SDL installs its handler when it starts).
bool CatchesTerm(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("SigCgt:")) {
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            return (mask & (1ull << (SIGTERM - 1))) != 0;
        }
    }
    return false;
}

// The exit code, or -1 when the process did not end by itself in time (it is killed then).
int WaitForExit(pid_t pid)
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(10ms);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A copy of the game's folder in a scratch folder, and the program started from it.
class GameExecutableTest : public ::testing::Test {
protected:
    void StartGame(bool withDataPack, bool offscreen = true)
    {
        game = MakeGameFolder(scratch.Path(), withDataPack);
        pid = Start(game / "game", errors, scratch.Path() / "share", offscreen);
        ASSERT_GT(pid, 0);
    }
    std::string Errors() const { return ReadText(errors); }

    ShellTest::ScratchFolder scratch;
    fs::path errors = scratch.Path() / "errors.txt";
    fs::path saveFile = scratch.Path() / "share" / "isodefence" / "SaveData.dat";
    fs::path game;
    pid_t pid = 0;
};

TEST_F(GameExecutableTest, RunsFromItsFolderAndWritesTheSaveWhenClosed)
{
    StartGame(true);
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!CatchesTerm(pid) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(500ms);  // some frames
    kill(pid, SIGTERM);
    const int code = WaitForExit(pid);
    if (code != 0 && Errors().find("OpenGL") != std::string::npos) {
        GTEST_SKIP() << "no OpenGL context here: " << Errors();
    }
    EXPECT_EQ(code, 0) << Errors();
    EXPECT_TRUE(fs::exists(saveFile)) << Errors();
    EXPECT_FALSE(fs::exists(game / "SaveData.dat"));
}

TEST_F(GameExecutableTest, AMissingPackageIsReportedWithAFailureExit)
{
    StartGame(false);
    const int code = WaitForExit(pid);
    const std::string text = Errors();
    if (text.find("初期化に失敗しました") != std::string::npos) {
        GTEST_SKIP() << "no OpenGL context here";
    }
    EXPECT_EQ(code, 1);
    EXPECT_NE(text.find("Error\nデータパッケージ「Data.pack」を開けませんでした。"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(saveFile));
}

// Without a display SDL would draw into memory where nobody sees it; the game says why it cannot
// start instead, in one line that tells what to do, and nothing beside it that would mislead: no
// Wayland library's complaint, and not the box's text, which guesses at causes.
TEST_F(GameExecutableTest, WithoutADisplayItStopsWithAClearError)
{
    if (fs::exists("/dev/dri")) {
        GTEST_SKIP() << "a graphics device here could show the game without a display server";
    }
    StartGame(true, false);
    const int code = WaitForExit(pid);
    const std::string text = Errors();
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(text.starts_with("engine: no display to show the window on")) << text;
    EXPECT_NE(text.find("xvfb-run -a scripts/play"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    for (const char* misleading : {"Error", "XDG_RUNTIME_DIR", "初期化に失敗しました"}) {
        EXPECT_EQ(text.find(misleading), std::string::npos) << misleading << " in: " << text;
    }
    EXPECT_FALSE(fs::exists(saveFile));
}

}  // namespace
