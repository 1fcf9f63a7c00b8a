// The whole program on the headless engine core and the generated packages: start-up, frames,
// closing and shut-down, and the failures that stop start-up.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "StderrCapture.h"
#include "data/DataFolderLock.h"
#include "data/FileBytes.h"
#include "data/GameDataFiles.h"
#include "data/OptionSettings.h"
#include "data/PlayerSettings.h"
#include "data/SaveData.h"
#include "data/StageKey.h"
#include "data/StartupDataFiles.h"
#include "engine/Scene.h"
#include "engine_core/ZipSurgery.h"
#include "model/stage/StageCallback.h"
#include "shell/GameShell.h"
#include "shell/StageLoaders.h"

namespace {

namespace fs = std::filesystem;
using KwM::Game::Common::StageCallback;

std::vector<uint8_t> DemoFile(const std::string& relative)
{
    return ReadFileBytes((fs::path(KW_DEMO_DATA_DIR) / relative).string()).value_or(std::vector<uint8_t>{});
}

// What happened during a run, in order.
struct RunLog {
    std::vector<std::string> events;
    std::vector<std::string> dataFiles;
    std::vector<std::string> messages;
};

// The first scene: counts its frames and notes its release (the engine's shut-down).
class FirstScene : public eng::Scene {
public:
    FirstScene(RunLog& log, fs::path saveFile) : log_(log), saveFile_(std::move(saveFile)) {}
    int frames = 0;

protected:
    void UpdateBeforeLayers() override { ++frames; }
    void OnRelease() override { log_.events.push_back(Note("scene released")); }

private:
    std::string Note(const std::string& what) const
    {
        return what + (fs::exists(saveFile_) ? " after the save" : " before the save");
    }

    RunLog& log_;
    fs::path saveFile_;
};

// Counts its updates and closes the game once a second has passed since its first.
class OneSecondScene : public eng::Scene {
public:
    explicit OneSecondScene(int& frames) : frames_(frames) {}

protected:
    void UpdateBeforeLayers() override
    {
        const auto now = std::chrono::steady_clock::now();
        if (frames_++ == 0) {
            start_ = now;
        }
        if (now - start_ >= std::chrono::seconds(1)) {
            eng::Engine::RequestClose();
        }
    }

private:
    int& frames_;
    std::chrono::steady_clock::time_point start_;
};

// A game folder "game" inside a scratch folder, with the generated packages linked into it.
class GameShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = scratch.Path() / "game";
        fs::create_directories(game);
        // The player's data folder inside the scratch folder, never the real one.
        if (const char* data = std::getenv("XDG_DATA_HOME")) {
            previousDataHome = data;
        }
        setenv("XDG_DATA_HOME", (scratch.Path() / "share").c_str(), 1);
        SaveData::Instance().Reset();
        PlayerSettings::Instance() = {};
        StageCallback::SetCurrent(nullptr);
    }
    void TearDown() override
    {
        if (eng::Engine::IsInitialized()) {
            eng::Engine::Terminate();
        }
        SaveData::Instance().SetPath({});
        SetConfigPath(kConfigFileName);
        OptionSettings::Instance() = {};
        if (previousDataHome) {
            setenv("XDG_DATA_HOME", previousDataHome->c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        PlayerSettings::Instance() = {};
    }

    void LinkPackages()
    {
        ShellTest::LinkPackage(game, "Data.pack");
        ShellTest::LinkPackage(game, "Data01.pack");
    }

    // The game's options on the headless core, every plug-in writing to the log.
    ShellOptions Options(const fs::path& saveFile)
    {
        ShellOptions options;
        options.folder = game.string();
        options.coreLibraryPath = ShellTest::kCoreLibrary;
        options.engine = ShellTest::HeadlessOptions();
        options.makeFirstScene = [this, saveFile] {
            scene = std::make_shared<FirstScene>(log, saveFile);
            return scene;
        };
        options.shutdownSessions = [this, saveFile] {
            log.events.push_back(fs::exists(saveFile) ? "sessions closed after the save" : "sessions closed before the save");
        };
        options.loadFile = [this](const std::string& path) {
            log.dataFiles.push_back(path);
            return LoadPackageFile(path);
        };
        options.showMessage = [this](const std::string& caption, const std::string& text) {
            log.messages.push_back(caption + ": " + text);
        };
        options.showEngineFailure = options.showMessage;
        return options;
    }

    ShellTest::ScratchFolder scratch;
    fs::path game;
    fs::path saves = scratch.Path() / "share" / "isodefence";
    std::optional<std::string> previousDataHome;
    RunLog log;
    std::shared_ptr<FirstScene> scene;
};

TEST_F(GameShellTest, RunsFromStartUpToTheSaveWrittenLast)
{
    LinkPackages();
    // A save from an earlier run, and options that start-up must read.
    fs::create_directories(saves);
    SaveData earlier;
    earlier.reinforcePoints = 77;
    earlier.SetPath((saves / "SaveData.dat").string());
    ASSERT_TRUE(earlier.Save());
    OptionSettings options;
    options.bgmVolume = 3;
    ASSERT_TRUE(SaveConfig(options, (saves / kConfigFileName).string()));
    const fs::path saveFile = saves / "SaveData.dat";

    GameShell shell(Options(saveFile));
    ASSERT_TRUE(shell.Start());
    EXPECT_EQ(fs::current_path(), fs::canonical(game));
    EXPECT_EQ(SaveData::Instance().Path(), saveFile.string());
    EXPECT_EQ(SaveData::Instance().reinforcePoints, 77);
    EXPECT_EQ(OptionSettings::Instance().bgmVolume, 3);
    ASSERT_TRUE(StageCallback::Current());

    std::vector<std::string> expected;
    for (const auto& file : StartupDataFiles()) {
        expected.push_back(file.Path());
    }
    EXPECT_EQ(log.dataFiles.size(), 29u);
    EXPECT_EQ(log.dataFiles, expected);

    for (int frame = 0; frame < 5; ++frame) {
        ASSERT_TRUE(shell.RunFrame());
    }
    ASSERT_TRUE(scene);
    EXPECT_GE(scene->frames, 3);

    // Closing ends the loop at the next pass, without running its frame.
    const int framesBeforeClosing = scene->frames;
    eng::Engine::RequestClose();
    shell.RunMainLoop();
    EXPECT_EQ(scene->frames, framesBeforeClosing);

    fs::remove(saveFile);
    SaveData::Instance().reinforcePoints = 78;
    shell.Shutdown();
    EXPECT_FALSE(eng::Engine::IsInitialized());
    EXPECT_EQ(log.events, (std::vector<std::string>{"scene released before the save",
                                                    "sessions closed before the save"}));
    SaveData written;
    written.SetPath(saveFile.string());
    ASSERT_EQ(written.Load(), SaveData::LoadResult::Loaded);
    EXPECT_EQ(written.reinforcePoints, 78);
    EXPECT_TRUE(log.messages.empty());
}

// A second copy of the game on the same data folder reads the save but writes nothing, and the
// player hears why; what no screen showed before the window closed goes to a message box.
TEST_F(GameShellTest, ASecondCopyOnTheSameFolderPlaysWithoutSaving)
{
    StderrCapture warnings;
    LinkPackages();
    fs::create_directories(saves);
    const fs::path saveFile = saves / "SaveData.dat";
    SaveData earlier;
    earlier.reinforcePoints = 5;
    earlier.SetPath(saveFile.string());
    ASSERT_TRUE(earlier.Save());
    const DataFolderLock firstCopy(saves.string());
    ASSERT_EQ(firstCopy.GetState(), DataFolderLock::State::Held);
    // The first copy's temporary file, named by a process id that names nothing here, as when
    // the first copy runs in a sandbox of its own: only the lock's holder may judge it stale.
    const fs::path firstCopysSave =
        saves / ("SaveData.dat.tmp-" + std::to_string(GameDataTest::EndedProcess()) + "-a1b2c3");
    std::ofstream(firstCopysSave) << "being written";

    GameShell shell(Options(saveFile));
    ASSERT_TRUE(shell.Start());
    EXPECT_EQ(SaveData::Instance().reinforcePoints, 5);
    SaveData::Instance().reinforcePoints = 6;
    EXPECT_FALSE(SaveData::Instance().Save());
    EXPECT_FALSE(SaveConfig());
    eng::Engine::RequestClose();
    shell.RunMainLoop();
    shell.Shutdown();

    SaveData written;
    written.SetPath(saveFile.string());
    ASSERT_EQ(written.Load(), SaveData::LoadResult::Loaded);
    EXPECT_EQ(written.reinforcePoints, 5);
    EXPECT_FALSE(fs::exists(saves / kConfigFileName));
    EXPECT_TRUE(fs::exists(firstCopysSave));
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("このウィンドウでの進行状況とオプションは保存しません"), std::string::npos) << log.messages[0];
    EXPECT_TRUE(warnings.Told("another copy of the game uses this data folder")) << warnings.Said();
}

// The copy that holds the lock removes what saves cut off by a kill left; where no lock can be
// made it saves as usual and the player hears that another copy could overwrite the progress.
TEST_F(GameShellTest, OnlyTheLocksHolderRemovesStaleTemporariesAndNoLockIsTold)
{
    StderrCapture warnings;
    LinkPackages();
    fs::create_directories(saves);
    const fs::path saveFile = saves / "SaveData.dat";
    const std::string ended = std::to_string(GameDataTest::EndedProcess());
    const fs::path staleSave = saves / ("SaveData.dat.tmp-" + ended + "-a1b2c3");
    const fs::path staleConfig = saves / (std::string(kConfigFileName) + ".tmp-" + ended + "-d4e5f6");
    for (const auto& path : {staleSave, staleConfig}) {
        std::ofstream(path) << "cut off";
    }
    {
        GameShell shell(Options(saveFile));
        ASSERT_TRUE(shell.Start());
        EXPECT_FALSE(fs::exists(staleSave));
        EXPECT_FALSE(fs::exists(staleConfig));
        eng::Engine::RequestClose();
        shell.RunMainLoop();
        shell.Shutdown();
        EXPECT_TRUE(log.messages.empty());
    }

    fs::remove(saves / DataFolderLock::kLockFileName);
    fs::create_directories(saves / DataFolderLock::kLockFileName);
    std::ofstream(staleSave) << "cut off";
    GameShell shell(Options(saveFile));
    ASSERT_TRUE(shell.Start());
    EXPECT_TRUE(fs::exists(staleSave)) << "no lock, no judging";
    SaveData::Instance().reinforcePoints = 9;
    EXPECT_TRUE(SaveData::Instance().Save());
    eng::Engine::RequestClose();
    shell.RunMainLoop();
    shell.Shutdown();
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("進行状況がもう一方のもので上書きされることがあります"), std::string::npos)
        << log.messages[0];
    EXPECT_TRUE(warnings.Told("Saves: removed")) << warnings.Said();
}

// The headless core waits for no display: the main loop alone keeps the game to 60 frames a second.
TEST_F(GameShellTest, TheMainLoopPacesItselfToSixtyFramesASecond)
{
    LinkPackages();
    auto options = Options(saves / "SaveData.dat");
    int frames = 0;
    options.makeFirstScene = [&frames] { return std::make_shared<OneSecondScene>(frames); };
    GameShell shell(options);
    ASSERT_TRUE(shell.Start());
    shell.RunMainLoop();
    shell.Shutdown();
    // Frames start at 0, 1/60 s, ... and the one at 1 s closes: 61, give or take a wake-up. An unpaced
    // loop would run thousands. How few a loaded machine manages is its speed, not the pacing (the
    // pacer's schedule has tests of its own), so only a loop that ran at all is asked for below.
    EXPECT_GE(frames, 2);
    EXPECT_LE(frames, 64);
}

// The first run makes the player's folder; the game's folder, which a rebuild may wipe, keeps
// nothing of the player's, whatever lies in or beside it.
TEST_F(GameShellTest, TheFirstRunMakesThePlayersFolderForTheSaveAndTheOptions)
{
    LinkPackages();
    std::ofstream(scratch.Path() / "Launcher.exe") << "launcher";
    SaveData stale;
    stale.reinforcePoints = 5;
    stale.SetPath((game / "SaveData.dat").string());
    ASSERT_TRUE(stale.Save());
    ASSERT_FALSE(fs::exists(saves));

    GameShell shell(Options(saves / "SaveData.dat"));
    ASSERT_TRUE(shell.Start());
    EXPECT_EQ(SaveData::Instance().reinforcePoints, 0) << "the save beside the game is not the player's";
    EXPECT_EQ(SaveData::Instance().Path(), (saves / "SaveData.dat").string());
    EXPECT_EQ(ConfigPath(), (saves / kConfigFileName).string());
    EXPECT_EQ(fs::status(saves).permissions() & fs::perms::all, fs::perms::owner_all);
    SaveConfig();
    eng::Engine::RequestClose();
    shell.RunMainLoop();
    shell.Shutdown();
    EXPECT_TRUE(fs::exists(saves / "SaveData.dat"));
    EXPECT_TRUE(fs::exists(saves / kConfigFileName));
    EXPECT_FALSE(fs::exists(scratch.Path() / "SaveData.dat"));
    EXPECT_FALSE(fs::exists(game / kConfigFileName));
}

TEST_F(GameShellTest, TheStageCallbackReadsOnlyFilesInsideThePackages)
{
    LinkPackages();
    GameShell shell(Options(saves / "SaveData.dat"));
    ASSERT_TRUE(shell.Start());
    const auto callback = StageCallback::Current();
    ASSERT_TRUE(callback);

    struct StageCase {
        uint32_t stageId;
        const char* file;  // nullptr: refused
    };
    const StageCase stages[] = {
        {StageKey::Make(u'F', 1, 0), "Stage/StageF01.dat"},
        {StageKey::Make(u'F', 1, 3), "Stage/StageF01.dat"},  // every difficulty reads one file
        {StageKey::Make(u'T', 1, 2), "Stage/StageT01_Prop.dat"},  // only the "_Prop" form exists
        {StageKey::Make(u'F', 99, 0), nullptr},  // a stage the packages do not hold
        {StageKey::Make(0, 1, 0), nullptr},
        {StageKey::Make(u'/', 1, 0), nullptr},
        {StageKey::Make(u'.', 46, 0), nullptr},
        {StageKey::Make(u'F', 100, 0), nullptr},
        {0x01460100u, nullptr},  // a route unit above 'Z' whose low byte is 'F'
    };
    for (const auto& c : stages) {
        std::vector<uint8_t> bytes{1, 2, 3};
        const bool loaded = callback->loadStage(bytes, c.stageId);
        if (c.file == nullptr) {
            EXPECT_FALSE(loaded) << std::hex << c.stageId;
            EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3})) << "a refused load leaves the bytes";
        } else {
            EXPECT_TRUE(loaded) << c.file;
            EXPECT_EQ(bytes, DemoFile(c.file)) << c.file;
        }
    }

    struct ConversationCase {
        std::u16string name;
        int32_t language;
        const char* file;
    };
    const ConversationCase conversations[] = {
        {u"F01_0", 0, "Conversation/F01_0.dat"},
        {u"F01_0", 1, "Conversation/F01_0.dat"},
        {u"F01_0", 2, "Conversation/ZHTW/F01_0.dat"},
        {u"Missing", 0, nullptr},
        {u"../Parameter/Tavel", 0, nullptr},
        {u"ZHTW/F01_0", 0, nullptr},
        {u"..\\Stage\\StageF01", 2, nullptr},
        {std::u16string(u"F01_0\0x", 7), 0, nullptr},
        {u"", 0, nullptr},
    };
    for (const auto& c : conversations) {
        PlayerSettings::Instance().language = c.language;
        std::vector<uint8_t> bytes{9};
        const bool loaded = callback->loadConversation(bytes, c.name);
        if (c.file == nullptr) {
            EXPECT_FALSE(loaded);
            EXPECT_EQ(bytes, std::vector<uint8_t>{9});
        } else {
            EXPECT_TRUE(loaded) << c.file;
            EXPECT_EQ(bytes, DemoFile(c.file)) << c.file;
        }
    }
    EXPECT_NE(DemoFile("Conversation/F01_0.dat"), DemoFile("Conversation/ZHTW/F01_0.dat"));
    shell.Shutdown();
}

TEST_F(GameShellTest, TheStageFileIsPreferredToItsPropForm)
{
    LinkPackages();
    GameShell shell(Options(saves / "SaveData.dat"));
    ASSERT_TRUE(shell.Start());
    // A stage beyond the demo chapters that has both forms, in a folder mounted after the packages.
    const fs::path extra = scratch.Path() / "extra";
    fs::create_directories(extra / "Stage");
    std::ofstream(extra / "Stage" / "StageF24.dat") << "plain";
    std::ofstream(extra / "Stage" / "StageF24_Prop.dat") << "prop";
    ASSERT_TRUE(eng::Engine::GetFile()->AddRootDirectory(extra.u16string()));

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(LoadStageData(bytes, StageKey::Make(u'F', 24, 2)));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "plain");
    fs::remove(extra / "Stage" / "StageF24.dat");
    ASSERT_TRUE(LoadStageData(bytes, StageKey::Make(u'F', 24, 2)));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "prop");
    shell.Shutdown();
}

TEST_F(GameShellTest, StartUpFailuresShowTheirMessageAndExitWithFailure)
{
    StderrCapture warnings;
    const std::string error = "Error: ";
    struct Case {
        const char* name;
        bool dataPack, assetPack, core;
        const char* missingFile;
        std::string message;
        const char* damagedEntry = nullptr;  // a byte of it changed in a copy of "Data.pack"
    };
    const Case cases[] = {
        {"no engine core", true, true, false, nullptr,
         error + "初期化に失敗しました。画面がないか、OpenGL 3.3に対応していないかスペックが不足している可能性があります。"},
        {"no Data.pack", false, true, true, nullptr, error + "データパッケージ「Data.pack」を開けませんでした。"},
        {"no Data01.pack", true, false, true, nullptr, error + "データパッケージ「Data01.pack」を開けませんでした。"},
        {"a data file missing", true, true, true, "Parameter/Traps.dat",
         error + "データファイル「Parameter/Traps.dat」を読み込めませんでした。"},
        {"a data file damaged", false, true, true, nullptr,
         error + "データファイル「Parameter/Traps.dat」を読み込めませんでした。", "Parameter/Traps.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(game)) {
            fs::remove(entry.path());
        }
        log = {};
        if (c.dataPack) {
            ShellTest::LinkPackage(game, "Data.pack");
        }
        if (c.assetPack) {
            ShellTest::LinkPackage(game, "Data01.pack");
        }
        if (c.damagedEntry != nullptr) {
            fs::copy_file(ShellTest::kGameDir / "Data.pack", game / "Data.pack");
            ZipSurgery::FlipEntryByte(game / "Data.pack", c.damagedEntry);
        }
        auto options = Options(saves / "SaveData.dat");
        if (!c.core) {
            options.coreLibraryPath = (scratch.Path() / "libEngine_core.so").string();
        }
        if (c.missingFile != nullptr) {
            options.loadFile = [&c](const std::string& path) {
                return path == c.missingFile ? std::nullopt : LoadPackageFile(path);
            };
        }
        EXPECT_EQ(GameShell(options).Run(), GameShell::kExitStartupFailed);
        EXPECT_EQ(log.messages, std::vector<std::string>{c.message});
        EXPECT_FALSE(eng::Engine::IsInitialized());
        EXPECT_FALSE(fs::exists(saves / "SaveData.dat"));
        EXPECT_TRUE(log.events.empty()) << "nothing of the game ran";
    }
    EXPECT_TRUE(warnings.Told("cannot load the core library")) << warnings.Said();
}

// A start that fails reads and writes neither the save nor the options: a damaged save and a
// cut-short option file stay as they are, with nothing moved aside, and the player's data folder
// gets no lock. What the player was to be told before the failure (here that the data folder could
// not be made) is shown under the failure's own text.
TEST_F(GameShellTest, AFailedStartLeavesTheSaveAndTheOptionsAndShowsWhatWaited)
{
    StderrCapture warnings;
    const std::string error = "Error: ";
    struct Case {
        const char* name;
        bool engineStarts;
        std::string message;
    };
    const Case cases[] = {
        {"the engine cannot start", false,
         error + "初期化に失敗しました。画面がないか、OpenGL "
                 "3.3に対応していないかスペックが不足している可能性があります。"},
        {"a data file is missing", true, error + "データファイル「Parameter/Traps.dat」を読み込めませんでした。"},
    };
    // No data folder can be made under a file: the save and the options stay beside the game.
    std::ofstream(scratch.Path() / "share") << "a file, not a folder";
    const std::vector<uint8_t> damagedSave = {9, 0, 0};
    const std::vector<uint8_t> shortOptions = {2, 0};
    const std::optional<std::string> previousDriver =
        std::getenv("SDL_VIDEODRIVER") ? std::optional<std::string>(std::getenv("SDL_VIDEODRIVER")) : std::nullopt;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log = {};
        LinkPackages();
        std::ofstream(game / "SaveData.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(damagedSave.data()), 3);
        std::ofstream(game / kConfigFileName, std::ios::binary)
            .write(reinterpret_cast<const char*>(shortOptions.data()), 2);
        auto options = Options(game / "SaveData.dat");
        if (!c.engineStarts) {
            // A window on a video driver SDL does not have, as on a machine without a display.
            options.engine.deviceKind = static_cast<int32_t>(eng::core::DeviceKind::Window);
            setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
        } else {
            options.loadFile = [](const std::string& path) {
                return path == "Parameter/Traps.dat" ? std::nullopt : LoadPackageFile(path);
            };
        }
        EXPECT_EQ(GameShell(options).Run(), GameShell::kExitStartupFailed);
        if (previousDriver) {
            setenv("SDL_VIDEODRIVER", previousDriver->c_str(), 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
        EXPECT_EQ(ReadFileBytes((game / "SaveData.dat").string()), damagedSave);
        EXPECT_EQ(ReadFileBytes((game / kConfigFileName).string()), shortOptions);
        // Nothing moved aside, no lock.
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(game)) {
            names.insert(entry.path().filename().string());
        }
        EXPECT_EQ(names, (std::set<std::string>{"Config.dat", "Data.pack", "Data01.pack", "SaveData.dat"}));
        ASSERT_EQ(log.messages.size(), 1u);
        EXPECT_EQ(log.messages[0].rfind(c.message + "\n\nセーブデータの保存先「", 0), 0u) << log.messages[0];
        EXPECT_NE(log.messages[0].find("を作れません。"), std::string::npos) << log.messages[0];
        EXPECT_FALSE(eng::Engine::IsInitialized());
        for (const auto& entry : fs::directory_iterator(game)) {
            fs::remove(entry.path());
        }
    }
    EXPECT_TRUE(warnings.Told("Saves: cannot make the folder")) << warnings.Said();
}

}  // namespace
