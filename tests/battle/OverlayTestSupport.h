#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "BattleTestSupport.h"
#include "battle/HudOverlays.h"
#include "battle/LayerUI.h"
#include "engine/Scene.h"
#include "engine/core/Recorder.h"
#include "model/command/ClientCommands.h"
#include "model/common/DataFileNames.h"
#include "services/InputDoor.h"

namespace Kw::Game::test {

// The engine on its headless core with the demo data mounted and a plain scene current that holds
// the layer the test gives.
class SceneOfOneLayerTest : public eng::test::EngineTest {
protected:
    void ShowLayer(const std::shared_ptr<eng::Layer2D>& layer)
    {
        ASSERT_TRUE(eng::Engine::GetFile()->AddRootDirectory(eng::AStringFromAnsi(KW_DEMO_DATA_DIR)));
        auto scene = std::make_shared<eng::Scene>();
        scene->AddLayer(layer);
        eng::Engine::ChangeScene(scene, true);
        Frame();
    }
    static void Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    static eng::core::Recorder* Recorder() { return eng::Engine::GetCore()->GetRecorder(); }
};

// Connects the first gamepad and lets the prompts follow it, as the shell does when it samples it.
inline void UseGamepad()
{
    eng::Engine::GetCore()->GetRecorder()->SetJoystickConnected(true);
    eng::Engine::ProcessEvents();
    InputDoor::SampleGamepad();
}

// A battle over a real offline game of a demo stage, with the battle's own HUD and the stages'
// conversations.
class OverlayBattleTest : public BattleTest {
protected:
    void SetUp() override
    {
        BattleTest::SetUp();
        auto loaders = KwM::Scenes::Testing::StageFilesUnder(KW_DEMO_DATA_DIR);
        loaders->loadConversation = [](std::vector<uint8_t>& bytes, std::u16string_view name) {
            const std::string path = KwM::Game::Common::DataFileNames::ConversationFile(name, 0);
            std::ifstream in(std::filesystem::path(KW_DEMO_DATA_DIR) / path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            return !path.empty() && !bytes.empty();
        };
        KwM::Game::Common::StageCallback::SetCurrent(loaders);
    }
    void TearDown() override
    {
        game.reset();
        BattleTest::TearDown();
    }

    void ShowGame(char16_t route, int32_t chapter, int32_t difficulty)
    {
        ASSERT_TRUE(StartGame(route, chapter, difficulty));
        game = std::make_shared<Battle>(*KwM::Scenes::GetOfflineSession());
        game->SetStepClock(OneStepAFrame());
        eng::Engine::ChangeScene(game, true);
        Frame();
        Frame();
    }

    KwM::Game::World& GameWorld() const { return *game->GetFieldWorld(); }
    HudOverlays& Overlays() const { return *std::dynamic_pointer_cast<LayerUI>(game->GetHudLayer())->GetOverlays(); }

    // The draws of the last frame whose texture path ends with `name`.
    static std::vector<eng::core::DrawRecord> DrawsOf(const std::string& name)
    {
        std::vector<eng::core::DrawRecord> found;
        for (const auto& draw : Recorder()->GetDraws()) {
            if (draw.texture.size() >= name.size() && draw.texture.ends_with(name)) {
                found.push_back(draw);
            }
        }
        return found;
    }
    // How often the sound was started since the recorder's sounds were last cleared.
    static int Plays(const std::string& path)
    {
        const auto& sounds = Recorder()->GetSounds();
        return static_cast<int>(std::ranges::count_if(sounds, [&](const eng::core::SoundRecord& sound) {
            return sound.kind == eng::core::SoundRecord::Kind::Play && sound.path == path;
        }));
    }
    // The commands of a kind the client world holds to send with the next batch.
    template <class Command>
    int Queued() const
    {
        return static_cast<int>(std::ranges::count_if(GameWorld().GetOutgoingCommands(), [](const auto& command) {
            return command && command->GetId() == Command::kId;
        }));
    }

    std::shared_ptr<Battle> game;
};

}  // namespace Kw::Game::test
