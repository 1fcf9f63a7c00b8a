#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/OptionSettings.h"
#include "data/SaveData.h"
#include "engine/Engine.h"
#include "engine/Layer2D.h"
#include "engine/Scene.h"
#include "menu/FrontEndScenes.h"
#include "services/GameSound.h"
#include "services/InputDoor.h"
#include "shell/GameShell.h"
#include "shell/ShellTestSupport.h"

namespace MenuTest {

using eng::core::Keys;

// The game's shell on the headless core and the generated packages, in a scratch folder (where
// "Config.dat" and the save file land), starting on a scene the test makes. Every frame is one
// pass of the shell's main loop.
class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        OptionSettings::Instance() = {};
        InputDoor::ForgetGamepad();
        ShellTest::LinkPackage(scratch.Path(), "Data.pack");
        ShellTest::LinkPackage(scratch.Path(), "Data01.pack");
    }
    void TearDown() override
    {
        if (shell) {
            shell->Shutdown();
        }
        SaveData::Instance().SetPath({});
        OptionSettings::Instance() = {};
        InputDoor::ForgetGamepad();
        Kw::Scenes::SetStageSelectMaker({});
        Kw::Scenes::SetOnlineLoungeMaker({});
    }

    // Starts the game on the scene `make` makes once the engine runs; after the frame that sets
    // it up, the next frame is its first update.
    template <typename Make>
    auto StartOn(Make make) -> decltype(make())
    {
        decltype(make()) scene;
        ShellOptions options;
        options.folder = scratch.Path().string();
        options.userFolder = scratch.Path().string();
        options.coreLibraryPath = ShellTest::kCoreLibrary;
        options.engine = ShellTest::HeadlessOptions();
        options.makeFirstScene = [&scene, make] {
            scene = make();
            return scene;
        };
        options.showMessage = [](const std::string& caption, const std::string& text) {
            ADD_FAILURE() << caption << ": " << text;
        };
        options.showEngineFailure = options.showMessage;
        shell = std::make_unique<GameShell>(std::move(options));
        running = shell->Start();
        EXPECT_TRUE(running);
        if (!running) {
            shell.reset();
        }
        Frame();
        return scene;
    }

    // A plain scene with one plain layer, current.
    std::shared_ptr<eng::Layer2D> StartOnPlainScene()
    {
        auto scene = StartOn([] { return std::make_shared<eng::Scene>(); });
        auto layer = eng::MakeLayer2D();
        scene->AddLayer(layer);
        Frame();
        return layer;
    }

    // False once the game has closed (by its own request); the shell still shuts down at the end.
    bool Frame(int count = 1)
    {
        for (int i = 0; i < count && running; ++i) {
            running = shell->RunFrame();
        }
        return running;
    }

    static eng::core::Recorder& Recorder() { return *eng::Engine::GetCore()->GetRecorder(); }

    // The key held down for one frame and let go in the next, so that the next press is seen.
    void Press(Keys key)
    {
        Recorder().SetKey(key, true);
        Frame();
        Recorder().SetKey(key, false);
        Frame();
    }
    void Click(int32_t button)
    {
        Recorder().SetMouseButton(button, true);
        Frame();
        Recorder().SetMouseButton(button, false);
        Frame();
    }
    void PressPad(int32_t button)
    {
        Recorder().SetJoystickButton(button, true);
        Frame();
        Recorder().SetJoystickButton(button, false);
        Frame();
    }
    void MoveMouse(float x, float y) { Recorder().SetMousePosition({x, y}); }

    // The texts drawn in the last frame.
    static std::vector<std::u16string> DrawnTexts()
    {
        std::vector<std::u16string> texts;
        for (const auto& draw : Recorder().GetDraws()) {
            if (draw.kind == eng::core::DrawRecord::Kind::Text) {
                texts.push_back(draw.text);
            }
        }
        return texts;
    }
    static bool IsDrawn(const std::u16string& text)
    {
        const auto texts = DrawnTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // The paths of the sounds started since the last call, and the volumes they were given.
    struct Play {
        std::string path;
        float volume = -1;
    };
    static std::vector<Play> TakePlays()
    {
        std::vector<Play> plays;
        for (const auto& record : Recorder().GetSounds()) {
            if (record.kind == eng::core::SoundRecord::Kind::Play) {
                plays.push_back({record.path});
            } else if (record.kind == eng::core::SoundRecord::Kind::Volume && !plays.empty()) {
                plays.back().volume = record.value;
            }
        }
        Recorder().ClearSounds();
        return plays;
    }
    static std::vector<std::string> TakePlayedPaths()
    {
        std::vector<std::string> paths;
        for (const auto& play : TakePlays()) {
            paths.push_back(play.path);
        }
        return paths;
    }

    ShellTest::ScratchFolder scratch;
    std::unique_ptr<GameShell> shell;
    bool running = false;
};

}  // namespace MenuTest
