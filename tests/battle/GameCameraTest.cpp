#include <gtest/gtest.h>

#include <cmath>

#include "FieldTestSupport.h"

namespace Kw::Game::test {
namespace {

using KwM::Game::Testing::StandInPlayer;

// A field with the camera added, as the battle adds it.
class GameCameraTest : public FieldTest {
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        Show(*built.world);
        camera = std::make_shared<GameCamera>();
        scene->field->AddObject(camera);
        Frame();
    }

    StandInPlayer* AddHeroine(float x, float y, int32_t objectId)
    {
        auto* heroine = built.Add<StandInPlayer>(x, y, objectId);
        heroine->playerNumber = 0;
        return heroine;
    }

    static void ExpectSource(const eng::core::RectI& source, eng::core::RectI expected)
    {
        EXPECT_EQ(source.X, expected.X);
        EXPECT_EQ(source.Y, expected.Y);
        EXPECT_EQ(source.Width, expected.Width);
        EXPECT_EQ(source.Height, expected.Height);
    }

    BuiltWorld built{{"######", "#....#", "#....#", "######"}};
    std::shared_ptr<GameCamera> camera;
};

// The frame in which her view appears shows her in the middle: the battle converts that frame's
// clicks through the camera's view.
TEST_F(GameCameraTest, ItDrawsToTheWholeWindowAndKeepsItsViewUntilTheHeroineHasOne)
{
    ExpectSource(camera->GetDst(), {0, 0, 960, 540});
    ExpectSource(camera->GetSrc(), {0, 0, 960, 540});  // the engine's default
    auto* heroine = AddHeroine(48, 48, 1);
    Frame();
    ExpectSource(camera->GetSrc(), {0, 0, 960, 540});  // no view yet
    scene->AddView(*heroine);
    Frame();
    ExpectSource(camera->GetSrc(), {-480, -270 + 96, 960, 540});  // her view at screen (0, 96)
}

TEST_F(GameCameraTest, AHeroineAtTheOriginPutsTheOriginInTheMiddle)
{
    scene->AddView(*AddHeroine(0, 0, 1));
    Frame();
    ExpectSource(camera->GetSrc(), {-480, -270, 960, 540});
}

// When the followed view has left its layer (the heroine fell and came back), the camera keeps its
// view while she is away, picks the new view, and is on her in the frame it appears.
TEST_F(GameCameraTest, ItFollowsTheHeroinesNewViewAfterTheOldOneLeft)
{
    auto* heroine = AddHeroine(48, 48, 1);
    scene->AddView(*heroine);
    Frame();
    scene->RemoveView(*heroine);
    built.world->RemoveObject(heroine, 0);
    Frame();
    ExpectSource(camera->GetSrc(), {-480, -270 + 96, 960, 540});
    auto* back = AddHeroine(112, 48, 2);
    const auto view = scene->AddView(*back);
    Frame();
    EXPECT_EQ(camera->GetTarget(), view);
    ExpectSource(camera->GetSrc(), {128 - 480, 160 - 270, 960, 540});  // (112, 48) is screen (128, 160)
}

TEST_F(GameCameraTest, TenFollowsCoverAboutTwoThirdsOfTheWay)
{
    const auto point = std::make_shared<eng::TextureObject2D>();
    point->SetPosition(1000, -500);
    for (int i = 0; i < 10; ++i) {
        camera->Follow(point, {0, 0});
    }
    const float covered = 1.0f - std::pow(0.9f, 10.0f);  // about 65 %
    EXPECT_NEAR(camera->GetCentre().X, 1000 * covered, 1e-2f);
    EXPECT_NEAR(camera->GetCentre().Y, -500 * covered, 1e-2f);
    ExpectSource(camera->GetSrc(), {static_cast<int32_t>(camera->GetCentre().X - 480),
                                    static_cast<int32_t>(camera->GetCentre().Y - 270), 960, 540});
    camera->Follow(nullptr, {100, 0});  // no target of its own yet: nothing moves
    EXPECT_NEAR(camera->GetCentre().X, 1000 * covered, 1e-2f);
}

}  // namespace
}  // namespace Kw::Game::test
