#include "shell/GameShell.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "Settings.h"
#include "base/TextConversion.h"
#include "data/CreditsTable.h"
#include "data/OptionSettings.h"
#include "data/ParameterTable.h"
#include "data/PlayerNotices.h"
#include "data/PlayerSettings.h"
#include "data/SaveData.h"
#include "data/TextTable.h"
#include "engine/FramePacer.h"
#include "engine/MessageBox.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/TextEventHook.h"
#include "services/GameSound.h"
#include "services/InputDoor.h"
#include "services/InputMethodHandlers.h"
#include "shell/PlayerName.h"
#include "shell/StageLoaders.h"
#include "shell/StartupPaths.h"

namespace {

constexpr int32_t kWindowWidth = 960;
constexpr int32_t kWindowHeight = 540;

constexpr const char* kErrorCaption = "Error";
// The window needs a display and OpenGL 3.3.
constexpr const char* kEngineFailedText =
    "初期化に失敗しました。画面がないか、OpenGL 3.3に対応していないかスペックが不足している可能性があります。";

std::string PackageFailedText(const char* package)
{
    return std::string("データパッケージ「") + package + "」を開けませんでした。";
}

constexpr const char16_t* kSecondCopyText =
    u"このゲームはほかのウィンドウでも動いていて、同じセーブデータを使っています。\nこのウィンドウでの進行状況とオプションは保存しません。";
constexpr const char16_t* kNoLockText =
    u"セーブデータのフォルダーに「#」を作れません。\n"
    u"ほかのウィンドウでもこのゲームを動かすと、\n"
    u"進行状況がもう一方のもので上書きされることがあります。";

std::string DataFileFailedText(const std::string& path)
{
    return "データファイル「" + path + "」を読み込めませんでした。";
}

// The text followed by what the player was to be told and not yet shown (a folder that could not
// be made, a save that failed), each in a paragraph of its own.
std::string WithUntoldNotices(std::string text)
{
    while (const auto notice = PlayerNotices::TakeNext()) {
        text += (text.empty() ? "" : "\n\n") + RTS::Utf16ToUtf8String(*notice);
    }
    return text;
}

}  // namespace

ShellOptions::ShellOptions()
    : loadFile(LoadPackageFile), showMessage(eng::ShowMessageBox), showEngineFailure(eng::ShowMessageBoxOnScreen)
{
}

GameShell::GameShell(ShellOptions options) : options_(std::move(options)) {}

int GameShell::Run()
{
    if (!Start()) {
        return kExitStartupFailed;
    }
    RunMainLoop();
    Shutdown();
    return kExitSuccess;
}

bool GameShell::Start()
{
    if (!options_.folder.empty() && chdir(options_.folder.c_str()) != 0) {
        std::perror(options_.folder.c_str());
    }
    const UserFilePaths userFiles = options_.userFolder.empty() ? ChooseUserFilePaths() : UserFilesIn(options_.userFolder);
    SaveData::Instance().SetPath(userFiles.save);
    SetConfigPath(userFiles.config);
    PlayerSettings::Instance().name = ChoosePlayerName(userFiles.playerName, AccountOfThisProcess());
    PlayerSettings::Instance().roomServiceFile = userFiles.roomService;
    if (!options_.coreLibraryPath.empty()) {
        eng::Engine::SetCoreLibraryPath(options_.coreLibraryPath);
    }
    // The game data loads while the graphics driver starts; a failure of the engine is told first.
    std::optional<std::string> dataFailure;
    eng::TextEventHook::AskForWholeCompositions();
    const bool started = eng::Engine::Initialize(kGameTitle, kWindowWidth, kWindowHeight, options_.engine,
                                                 [this, &dataFailure] { dataFailure = LoadGameData(); });
    if (!started) {
        options_.showEngineFailure(kErrorCaption, WithUntoldNotices(kEngineFailedText));
        return false;
    }
    if (dataFailure) {
        return Fail(*dataFailure);
    }
    LoadPlayerFiles(userFiles.save);
    if (options_.makeFirstScene) {
        eng::Engine::ChangeScene(options_.makeFirstScene(), true);
    }
    vrl::InputMethod::InstallWindowMessageHook(*eng::Engine::GetCore());
    return true;
}

bool GameShell::RunFrame()
{
    if (!eng::Engine::ProcessEvents()) {
        return false;
    }
    InputDoor::SampleGamepad();
    eng::Engine::UpdateFrame();
    return true;
}

void GameShell::RunMainLoop()
{
    eng::FramePacer pacer;
    while (RunFrame()) {
        pacer.WaitForNextFrame();
    }
}

void GameShell::Shutdown()
{
    ReleaseBGMAtExit();
    vrl::InputMethod::UninstallWindowMessageHook(*eng::Engine::GetCore());
    eng::Engine::Terminate();
    options_.shutdownSessions();
    SaveData::Instance().Save();
    ShowUntoldNotices();
}

// Two copies saving at once could mix their progress: the second reads the files but never
// writes them. A folder where no lock can be made is written as usual (its saves say why they
// fail), and the player hears that another copy could overwrite this one's progress.
void GameShell::LockUserFolder(const std::string& saveFile)
{
    const std::filesystem::path save(saveFile);
    folderLock_ = std::make_unique<DataFolderLock>(save.parent_path().string());
    switch (folderLock_->GetState()) {
    case DataFolderLock::State::Held:
        for (const std::string& name : {save.filename().string(), std::string(kConfigFileName)}) {
            for (const auto& removed : folderLock_->RemoveStaleTemporaries(name)) {
                std::fprintf(stderr, "Saves: removed \"%s\", left by a save that was cut off\n", removed.c_str());
            }
        }
        break;
    case DataFolderLock::State::HeldByAnother:
        std::fprintf(stderr, "Saves: another copy of the game uses this data folder (%s); this one saves nothing\n",
                     folderLock_->Problem().c_str());
        SaveData::Instance().StopSaving();
        StopSavingConfig();
        PlayerNotices::Tell(kSecondCopyText);
        break;
    case DataFolderLock::State::Unavailable:
        std::fprintf(stderr, "Saves: %s; saving without a lock\n", folderLock_->Problem().c_str());
        // In a folder nobody may write, the saves fail and say so themselves.
        if (access(save.parent_path().empty() ? "." : save.parent_path().c_str(), W_OK) == 0) {
            PlayerNotices::Tell(PlayerNotices::WithFileName(kNoLockText, DataFolderLock::kLockFileName));
        }
        break;
    }
}

// The window is gone: what the screen could not show any more goes to a message box.
void GameShell::ShowUntoldNotices()
{
    const std::string text = WithUntoldNotices({});
    if (!text.empty()) {
        options_.showMessage(kErrorCaption, text);
    }
}

bool GameShell::Fail(const std::string& text)
{
    eng::Engine::Terminate();
    options_.showMessage(kErrorCaption, WithUntoldNotices(text));
    return false;
}

// The save and the options are read only once the game can run: a start that fails leaves them,
// and the player's data folder, as they were (a damaged file stays where it is, to be told of by
// the start that can show it).
void GameShell::LoadPlayerFiles(const std::string& saveFile)
{
    LockUserFolder(saveFile);
    auto& save = SaveData::Instance();
    save.Reset();
    save.Load();
    LoadConfig();
}

std::optional<std::string> GameShell::LoadGameData()
{
    auto* files = eng::Engine::GetFile();
    if (!files->AddPackage(u"Data.pack", Settings::kPackagePassword)) {
        return PackageFailedText("Data.pack");
    }
    if (!files->AddPackage(u"Data01.pack")) {
        return PackageFailedText("Data01.pack");
    }
    KwM::Game::Common::StageCallback::SetCurrent(MakeStageCallback());
    const auto missing = LoadStartupDataFiles(options_.loadFile, ParameterTable::Instance(), TextTable::Instance(),
                                              CreditsTable::Instance());
    if (missing) {
        return DataFileFailedText(*missing);
    }
    // The engine core keeps every picture it decoded, so the textures made here may go.
    for (const auto& picture : options_.firstScenePictures) {
        eng::LoadTexture2D(picture);
    }
    return std::nullopt;
}
