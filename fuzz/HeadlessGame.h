#pragma once

// The game's shell on the headless core and the generated packages, for the targets that drive the
// game's screens: started once in a scratch folder of the target's, with the save in memory and a
// gamepad connected to the recorder, and shut down at exit.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "data/SaveData.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "shell/GameShell.h"

class HeadlessGame {
public:
    // `name` names the scratch folder, and the target in what the shell reports.
    explicit HeadlessGame(const std::string& name)
        : folder_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid())))
    {
        namespace fs = std::filesystem;
        fs::create_directories(folder_);
        for (const char* package : {"Data.pack", "Data01.pack"}) {
            std::error_code error;
            fs::create_symlink(fs::path(KW_GAME_DIR) / package, folder_ / package, error);
        }
        ShellOptions options;
        options.folder = folder_.string();
        options.userFolder = folder_.string();
        options.coreLibraryPath = (fs::path(KW_GAME_DIR) / "libEngine_core.so").string();
        options.engine.deviceKind = static_cast<int32_t>(eng::core::DeviceKind::Headless);
        options.engine.waitVSync = 0;
        options.makeFirstScene = [this] { return scene_ = std::make_shared<eng::Scene>(); };
        options.showMessage = [name](const std::string& caption, const std::string& text) {
            std::fprintf(stderr, "%s: %s: %s\n", name.c_str(), caption.c_str(), text.c_str());
        };
        shell_ = std::make_unique<GameShell>(std::move(options));
        running_ = shell_->Start();
        if (running_) {
            SaveData::Instance().SetPath({});
            eng::Engine::GetCore()->GetRecorder()->SetJoystickConnected(true);
            Frame();
        }
    }

    ~HeadlessGame()
    {
        if (shell_) {
            shell_->Shutdown();
        }
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }

    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    bool Running() const { return running_; }
    const std::filesystem::path& Folder() const { return folder_; }
    const std::shared_ptr<eng::Scene>& Scene() const { return scene_; }
    void Frame() { running_ = running_ && shell_->RunFrame(); }

private:
    std::filesystem::path folder_;
    std::unique_ptr<GameShell> shell_;
    std::shared_ptr<eng::Scene> scene_;
    bool running_ = false;
};
