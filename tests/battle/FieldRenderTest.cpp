// The field drawn by the real OpenGL renderer and read back: SDL's offscreen driver (Mesa, no
// display needed), or a real X window when SDL_VIDEODRIVER is x11 (under xvfb-run).
#include <gtest/gtest.h>

#include <cstdlib>

#include "FieldTestSupport.h"
#include "battle/StageDecorationFile.h"
#include "engine/core/impl/TextureData.h"
#include "model/testing/LocalGame.h"
#include "model/testing/Placing.h"

namespace Kw::Game::test {
namespace {

using KwM::Game::Testing::StandInEnemy;

std::vector<uint8_t> SolidPng(eng::Color color)
{
    eng::core::TextureData picture(8, 8);
    for (size_t i = 0; i < picture.pixels.size(); i += 4) {
        picture.pixels[i] = color.R;
        picture.pixels[i + 1] = color.G;
        picture.pixels[i + 2] = color.B;
        picture.pixels[i + 3] = color.A;
    }
    return eng::core::EncodePng(picture);
}

class FieldRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        eng::Engine::SetCoreLibraryPath(eng::test::kCoreLibrary);
        eng::InitOptions options;
        options.waitVSync = 0;
        if (!eng::Engine::Initialize(u"field test", 960, 540, options)) {
            GTEST_SKIP() << "no OpenGL context could be made";
        }
        ASSERT_TRUE(eng::Engine::GetFile()->AddRootDirectory(eng::AStringFromAnsi(KW_DEMO_DATA_DIR)));
        ASSERT_TRUE(folder_.Mount());
    }
    void TearDown() override
    {
        scene.reset();
        eng::Engine::Terminate();
    }

    static void Frame()
    {
        eng::Engine::ProcessEvents();
        eng::Engine::UpdateFrame();
    }
    void Show(KwM::Game::World& world)
    {
        scene = ShowField(world);
        Frame();
    }
    static eng::Color PixelAt(int32_t x, int32_t y)
    {
        const auto screen = eng::Engine::GetCore()->CaptureScreen();
        const size_t at = (static_cast<size_t>(y) * 960 + static_cast<size_t>(x)) * 4;
        return screen.size() >= at + 4 ? eng::Color{screen[at], screen[at + 1], screen[at + 2], screen[at + 3]}
                                        : eng::Color{};
    }

    MountedFolder folder_;
    std::shared_ptr<FieldScene> scene;
};

// Terrain 1 is weighed by its mask; each later layer is blended over by its own.
TEST_F(FieldRenderTest, TheTerrainShaderBlendsTheLayersByTheirMasks)
{
    folder_.Write("Image/Map/Red.png", SolidPng({255, 0, 0, 255}));
    folder_.Write("Image/Map/Blue.png", SolidPng({0, 0, 255, 255}));
    folder_.Write("Stage/Full.png", SolidPng({255, 255, 255, 255}));
    folder_.Write("Stage/Half.png", SolidPng({128, 128, 128, 255}));
    struct Case {
        std::vector<StageDecorationFile::TerrainLayer> layers;
        eng::Color ground;
    };
    const Case cases[] = {
        {{}, {0, 0, 0, 255}},
        {{{u"Red", u"Full"}}, {255, 0, 0, 255}},
        {{{u"Red", u"Half"}}, {128, 0, 0, 255}},
        {{{u"Red", u"Full"}, {u"Blue", u"Half"}}, {127, 0, 128, 255}},
        {{{u"Red", u"Full"}, {u"Blue", u"Half"}, {u"Red", u"Full"}, {u"Blue", u"Full"}}, {0, 0, 255, 255}},
    };
    int32_t chapter = 1;
    for (const Case& c : cases) {
        StageDecorationFile file;
        file.terrainLayers = c.layers;
        RTS::BinaryWriter out;
        file.Write(out);
        folder_.Write("StageAccessory/StageY0" + std::to_string(chapter) + ".dat", out.Data());
        BuiltWorld built({"#####", "#...#", "#####"}, 'Y' << 16 | chapter++ << 8);
        Show(*built.world);
        // The middle of tile (2, 1), inside the field and clear of the grid's lines: screen (64, 64).
        const eng::Color ground = PixelAt(64, 64);
        EXPECT_NEAR(ground.R, c.ground.R, 2) << c.layers.size() << " layers";
        EXPECT_NEAR(ground.G, c.ground.G, 2);
        EXPECT_NEAR(ground.B, c.ground.B, 2);
        scene.reset();
    }
}

// Chapter 7's field as a battle shows it: terrain, grid, trees, rocks and the bridge, the heroine
// with her trap's tile, hurt enemies with their bars and a damage number. The picture is kept as
// F07_field.png in the test's build folder.
TEST_F(FieldRenderTest, ChapterSevensFieldAroundTheHeroine)
{
    KwM::Game::Testing::LocalGame game(KW_DEMO_DATA_DIR, 'F' << 16 | 7 << 8 | 1);
    ASSERT_TRUE(game.IsBuilt()) << game.LoadError();
    ASSERT_TRUE(game.StepUntil([&] { return game.Client().FindPlayer(0) != nullptr; }, 120));
    KwM::Game::World& world = game.Client();
    Show(world);
    KwM::Game::Player& heroine = *world.FindPlayer(0);
    scene->AddView(heroine);
    heroine.SelectTrapSlot(1);
    const float hurt[][3] = {{11.5f, 7.5f, 0.3f}, {12.5f, 8.2f, 0.7f}, {13.2f, 6.8f, 0.5f}};
    int32_t id = 1000;
    for (const auto& [x, y, share] : hurt) {
        auto enemy = KwM::MakeReference<StandInEnemy>();
        enemy->objectId = id++;
        enemy->maxHp = 100;
        enemy->hp = 100 * share;
        KwM::Game::Testing::Placing::At(*enemy, x * 32, 0, y * 32);
        world.AddObject(enemy.get(), 0);
        scene->AddView(*enemy);
    }
    auto camera = std::make_shared<GameCamera>();
    scene->field->AddObject(camera);
    Frame();
    Frame();
    scene->field->ShowDamageNumber(*world.FindCharactorById(1000), 64);
    for (int i = 0; i < 6; ++i) {
        Frame();
    }

    const auto screen = eng::Engine::GetCore()->CaptureScreen();
    ASSERT_EQ(screen.size(), 960u * 540u * 4u);
    eng::core::TextureData picture(960, 540);
    picture.pixels = screen;
    const std::vector<uint8_t> png = eng::core::EncodePng(picture);
    std::ofstream(KW_TEST_OUTPUT_DIR "/F07_field.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // The middle of the screen is the heroine's ground, lit, not the black of a bare field.
    const eng::Color middle = PixelAt(480, 300);
    EXPECT_GT(middle.R + middle.G + middle.B, 120);
}

}  // namespace
}  // namespace Kw::Game::test
