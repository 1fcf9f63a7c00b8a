#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/DataFolderLock.h"
#include "data/StartupDataFiles.h"
#include "engine/Engine.h"

namespace eng {
class Scene;
}

// The window's title and the game's name.
inline constexpr const char16_t* kGameTitle = u"クエルミアガード";

// What a run of the game is given. The defaults are the game's own; tests replace the folder, the
// engine options and the plug-ins.
struct ShellOptions {
    // The game's folder, made the working directory: the packages are found from there (the save
    // and option files live in the player's data folder). Empty: the working directory stays.
    std::string folder;
    // Where the save and option files live; empty: the player's data folder. Tests and scripted
    // runs keep them in their own scratch folder, away from a player's progress.
    std::string userFolder;
    // Where the engine core library is loaded from; empty: beside the executable.
    std::string coreLibraryPath;
    // A window with vertical sync; tests pick the headless core.
    eng::InitOptions engine;

    // The first scene (the game's logo, which the executable installs); none leaves the engine's
    // empty first scene.
    std::function<std::shared_ptr<eng::Scene>()> makeFirstScene;
    // Pictures the first scene shows. They are decoded with the game data while the graphics
    // driver starts, so the first frame finds them ready instead of waiting for them.
    std::vector<std::u16string> firstScenePictures;
    // Closes the online and then the offline session at shut-down (nothing until sessions exist).
    std::function<void()> shutdownSessions = [] {};
    // Reads a data file from the mounted packages (start-up's tables).
    DataFileLoader loadFile;
    // Tells the player why the game cannot start: a message box captioned "Error" by default.
    std::function<void(const std::string& caption, const std::string& text)> showMessage;
    // Tells the player the engine could not start: the box only where a display can show it, the
    // engine having said on standard error what it lacks (no display, no OpenGL 3.3), which the
    // box's text can only guess at.
    std::function<void(const std::string& caption, const std::string& text)> showEngineFailure;

    ShellOptions();
};

// The program: start-up, main loop and shut-down, in their fixed order, on the main thread.
//
// Start-up: working directory; the save and option files' folder; the engine with the game's
// 960 x 540 window; the packages "Data.pack" (with the package password) and "Data01.pack"; the
// stage callback; the 29 data files; once all of these stand, the folder's lock, the save data
// and the options; the first scene; the input-method hook.
// Shut-down: the music, the hook, the engine, the sessions, and last the save file; what the player
// was not yet shown about the files (the last save failing) then goes to a message box.
// A second copy of the game on the same data folder plays without writing the files.
class GameShell {
public:
    static constexpr int kExitSuccess = 0;
    static constexpr int kExitStartupFailed = 1;

    explicit GameShell(ShellOptions options);

    // The whole run; the exit code of the process.
    int Run();

    // Start-up. False once the reason was shown, with what the player had still to be told; the
    // engine is closed again and the save and option files are left untouched.
    bool Start();
    // One pass of the main loop: events, the gamepad sample, the frame. False when the window was
    // closed (or the game asked to close), without running the frame.
    bool RunFrame();
    // Frames at 60 a second until the window is closed.
    void RunMainLoop();
    void Shutdown();

private:
    bool Fail(const std::string& text);
    void LockUserFolder(const std::string& saveFile);
    // The folder's lock, the save data and the options.
    void LoadPlayerFiles(const std::string& saveFile);
    void ShowUntoldNotices();
    // The packages, the stage callback and the data files; what failed, in the words the player
    // is shown, if anything did.
    std::optional<std::string> LoadGameData();

    ShellOptions options_;
    std::unique_ptr<DataFolderLock> folderLock_;
};
