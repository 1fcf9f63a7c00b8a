// The HUD's minimap over the client world's minimap model, on the headless engine core.
#include <gtest/gtest.h>

#include <cstring>

#include "OverlayTestSupport.h"
#include "battle/Minimap.h"
#include "model/client/Minimap.h"
#include "model/client/World.h"
#include "model/stage/Stage.h"
#include "model/stage/StageUserParameter.h"

namespace Kw::Game::test {
namespace {

using KwM::Game::Common::StageCell;

// A client world on a square stage of one tile type, for a minimap picture of that look.
struct PlainWorld {
    explicit PlainWorld(uint8_t tileType, int32_t side = 16)
    {
        stage->gridWidth = stage->gridHeight = side;
        StageCell cell;
        cell.type = tileType;
        stage->cells.assign(static_cast<size_t>(side * side), cell);
        parameter->setups.resize(1);
        world->Initialize(stage.get(), parameter.get(), 128, 128, 0);
    }
    ~PlainWorld() { world->Shutdown(); }

    KwM::ReferencePtr<KwM::Game::Common::Stage> stage = KwM::MakeReference<KwM::Game::Common::Stage>();
    KwM::ReferencePtr<KwM::Game::Common::StageUserParameter> parameter =
        KwM::MakeReference<KwM::Game::Common::StageUserParameter>();
    KwM::ReferencePtr<KwM::Game::World> world = KwM::MakeReference<KwM::Game::World>();
};

class MinimapTest : public SceneOfOneLayerTest {
protected:
    void SetUp() override
    {
        SceneOfOneLayerTest::SetUp();
        model.BuildGrid(*ground.world, 128, 128);
        hud = eng::MakeLayer2D();
        minimap = std::make_shared<Minimap>([this] { return shown; }, *hud);
        hud->AddObject(minimap);
        ShowLayer(hud);
    }
    void TearDown() override
    {
        minimap.reset();
        hud.reset();
        EngineTest::TearDown();
    }
    bool ShowsModel() const
    {
        const auto& texture = minimap->GetShownTexture();
        return texture && texture->GetSize().X == model.GetWidth() && texture->GetSize().Y == model.GetHeight() &&
               std::memcmp(texture->GetPixels(), model.GetPicture().data(), model.GetPicture().size()) == 0;
    }
    static size_t Draws(const std::string& picture)
    {
        return std::ranges::count_if(Recorder()->GetDraws(), [&](const auto& draw) { return draw.texture.ends_with(picture); });
    }

    PlainWorld ground{StageCell::kGround};
    PlainWorld walls{StageCell::kWall};
    KwM::Game::Minimap model;
    const KwM::Game::Minimap* shown = &model;
    std::shared_ptr<eng::Layer2D> hud;
    std::shared_ptr<Minimap> minimap;
};

// The picture is copied into the hidden texture every sixth frame: after a change the old picture
// stays on screen for at most five frames. A change of size makes the textures anew; an empty
// picture leaves the minimap without a texture rather than making a 0 x 0 one.
TEST_F(MinimapTest, APictureChangeShowsWithinSixFramesAndAnEmptyPictureMakesNoTexture)
{
    Frames(6);
    ASSERT_TRUE(ShowsModel());
    for (const auto& [world, size] : {std::pair{walls.world.get(), 128}, {ground.world.get(), 64}, {walls.world.get(), 64}}) {
        model.BuildGrid(*world, size, size);
        ASSERT_FALSE(ShowsModel());
        int stale = 0;
        while (!ShowsModel() && stale < 10) {
            Frame();
            ++stale;
        }
        EXPECT_LE(stale, 6) << "size " << size;
        EXPECT_GE(stale, 1);
    }
    EXPECT_EQ(minimap->GetShownTexture()->GetSize().X, 64);

    model.BuildGrid(*ground.world, 0, 0);
    Frames(12);
    EXPECT_EQ(minimap->GetShownTexture(), nullptr);
    shown = nullptr;  // the world gone
    Frames(12);
}

TEST_F(MinimapTest, TheFieldsCentreLandsOnTheMinimapsCentreAndThePictureIsTurnedAboutIt)
{
    const eng::Vector2DF centre = minimap->ToScreen({16 * 32 / 2.0f, 16 * 32 / 2.0f});
    EXPECT_NEAR(centre.X, 880.0f, 1.0f);
    EXPECT_NEAR(centre.Y, 300.0f, 1.0f);
    Frames(6);
    const auto& draws = Recorder()->GetDraws();
    ASSERT_EQ(draws.size(), 1u);
    const auto picture = draws.begin();
    EXPECT_EQ(picture->priority, 0);
    // A quarter turn of the 128-pixel square: its corners lie on a diamond about (880, 300).
    for (const auto& corner : picture->positions) {
        EXPECT_NEAR(std::abs(corner.X - 880.0f) + std::abs(corner.Y - 300.0f), 128.0f / std::sqrt(2.0f), 0.5f);
    }
}

// Each alert sounds and blinks on its own, 30 frames shown and 30 hidden, and goes after 180 frames;
// clearing the markers removes every warning at once and leaves the alerts.
TEST_F(MinimapTest, AlertsBlinkAndGoByThemselvesClearingTheMarkersLeavesThem)
{
    Recorder()->ClearSounds();
    minimap->AddMarker({100.0f, 100.0f});
    minimap->AddMarker({200.0f, 200.0f});
    minimap->AddAlertAt({100.0f, 100.0f});
    Frames(10);
    minimap->AddAlertAt({300.0f, 300.0f});
    Frame();
    EXPECT_EQ(std::ranges::count_if(Recorder()->GetSounds(),
                                    [](const auto& sound) { return sound.path == "SoundEffect/GameUI/Alert.wav"; }),
              2);
    EXPECT_EQ(Draws("UI/Battle/Alert.png"), 2u);
    EXPECT_EQ(Draws("UI/Battle/Warning.png"), 2u);

    minimap->ClearMarkers();
    Frame();
    EXPECT_EQ(Draws("UI/Battle/Warning.png"), 0u);
    EXPECT_EQ(Draws("UI/Battle/Alert.png"), 2u);
    Frames(20);  // the first alert is in its hidden half, the second still shown
    EXPECT_EQ(Draws("UI/Battle/Alert.png"), 1u);
    Frames(150);  // the first alert is gone, the second blinks on
    EXPECT_EQ(hud->GetObjectCount(), 2);
    Frames(20);
    EXPECT_EQ(hud->GetObjectCount(), 1);  // only the minimap
}

}  // namespace
}  // namespace Kw::Game::test
