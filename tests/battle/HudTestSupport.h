#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FieldTestSupport.h"
#include "battle/LayerUI.h"
#include "data/OptionSettings.h"
#include "data/TextTable.h"
#include "model/client/Player.h"
#include "model/testing/LocalGame.h"
#include "services/InputDoor.h"

namespace Kw::Game::test {

inline constexpr uint32_t kStageF02 = 'F' << 16 | 2 << 8 | 2;

// The demo data's names, descriptions, menu and tutorial texts in a fresh table.
inline void LoadDemoTexts()
{
    TextTable::Instance() = TextTable();
    for (const char* file : {"Descriptions.dat", "Menu.dat", "Tutorial.dat"}) {
        std::ifstream in(std::filesystem::path(KW_DEMO_DATA_DIR) / "Parameter" / file, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(bytes.empty()) << file;
        TextTable::Instance().Load(bytes);
    }
    TextTable::Instance().BuildBuiltin();
}

// The first client world of a local game of stage F02 (one player unless said), with every
// player's heroine mirrored.
class HudGame {
public:
    // Hard, so that no tutorial holds the wave back.
    explicit HudGame(int32_t players = 1) : game(KW_DEMO_DATA_DIR, kStageF02, Setup(players))
    {
        EXPECT_TRUE(game.IsBuilt()) << game.LoadError();
        EXPECT_TRUE(game.StepUntil(
            [&] {
                for (int32_t p = 0; p < players; ++p) {
                    if (game.Client(0).FindPlayer(p) == nullptr) return false;
                }
                return true;
            },
            600));
    }
    static KwM::Game::Demo::SceneSetup Setup(int32_t players)
    {
        KwM::Game::Demo::SceneSetup setup;
        setup.players = players;
        setup.difficulty = 2;
        return setup;
    }
    KwM::Game::World& World(int32_t player = 0) const { return game.Client(player); }
    KwM::Game::Player& Heroine(int32_t player = 0) const { return *game.Client(player).FindPlayer(player); }

    KwM::Game::Testing::LocalGame game;
};

// The HUD layer over a client world, on the headless core with the demo data; the draws of the
// last frame are what the tests read.
class HudTest : public FieldTest {
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        LoadDemoTexts();
        InputDoor::ForgetGamepad();
        OptionSettings::Instance() = OptionSettings();
    }
    void TearDown() override
    {
        hud.reset();
        FieldTest::TearDown();
        InputDoor::ForgetGamepad();
        OptionSettings::Instance() = OptionSettings();
    }

    // Shows the HUD over the world, set up and drawn once.
    void ShowHud(KwM::Game::World& world)
    {
        scene = std::make_shared<FieldScene>(world);
        eng::Engine::ChangeScene(scene, true);
        Frame();
        Frame();
        hud = std::make_shared<LayerUI>();
        scene->AddLayer(hud);
        Frame();
        Frame();
    }

    template <class T>
    std::vector<std::shared_ptr<T>> Widgets() const
    {
        return ObjectsOf<T>(*hud);
    }
    template <class T>
    std::shared_ptr<T> Widget(size_t index = 0) const
    {
        const auto found = Widgets<T>();
        return index < found.size() ? found[index] : nullptr;
    }
    static std::vector<DrawRecord> DrawsOf(const std::string& texture)
    {
        return DrawsWhere([&](const DrawRecord& draw) { return draw.texture == texture; });
    }
    static std::vector<DrawRecord> TextDraws(const std::u16string& text)
    {
        return DrawsWhere([&](const DrawRecord& draw) { return draw.kind == DrawRecord::Kind::Text && draw.text == text; });
    }
    static float Width(const DrawRecord& draw) { return draw.positions[1].X - draw.positions[0].X; }
    static float Height(const DrawRecord& draw) { return draw.positions[3].Y - draw.positions[0].Y; }

    std::shared_ptr<LayerUI> hud;
};

}  // namespace Kw::Game::test
