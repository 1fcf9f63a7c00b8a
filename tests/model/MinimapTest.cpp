#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "ClientWorldFixtures.h"
#include "MinimapFixtures.h"
#include "model/client/Minimap.h"
#include "model/testing/Placing.h"

namespace KwM::Game {
namespace {

using namespace Testing;
using Colour = Minimap::Colour;

constexpr Colour kClear{0, 0, 0, 0};
constexpr Colour kGround{100, 100, 100, 200};
constexpr Colour kObstacle{100, 100, 100, 100};
constexpr Colour kRed{255, 0, 0, 255};
constexpr Colour kBlue{0, 0, 255, 255};
constexpr Colour kYellow{255, 255, 0, 255};
constexpr Colour kWhite{255, 255, 255, 255};

std::vector<std::string> Rows(int32_t width, int32_t height, char fill = '.')
{
    return std::vector<std::string>(static_cast<size_t>(height), std::string(static_cast<size_t>(width), fill));
}

// A built client world over the rows, torn down at the end of the test.
struct MinimapWorld {
    explicit MinimapWorld(const std::vector<std::string>& rows) : stage(MakeStage(rows)), holder(*stage, *parameter) {}

    World& world() const { return *holder.world; }
    Minimap& minimap() const { return *holder.world->minimap; }

    ReferencePtr<Common::Stage> stage;
    ReferencePtr<Common::StageUserParameter> parameter = MakeSetups(1);
    ClientWorldHolder holder;
};

TEST(MinimapTest, WideStageFillsTheWidthAndCentresItsRowsWithClampedMargins)
{
    auto rows = Rows(40, 20);
    rows[0][0] = 'x';   // obstacle
    rows[19][39] = '#'; // wall: transparent
    rows[5][7] = 'o';   // pit: transparent
    const MinimapWorld fixture(rows);
    const Minimap& map = fixture.minimap();
    ASSERT_EQ(map.GetWidth(), 128);
    ASSERT_EQ(map.GetPicture().size(), 128u * 128u * 4u);

    // Pixel (0, 0) reaches ten tiles above the stage and is clamped to its first tile.
    EXPECT_EQ(map.GetPixelTile(0, 0).x, 0);
    EXPECT_EQ(map.GetPixelTile(0, 0).y, 0);
    struct RowCase {
        int32_t pixelRow, tileRow;
    };
    for (const RowCase c : {RowCase{31, 0}, RowCase{32, 0}, RowCase{35, 0}, RowCase{36, 1}, RowCase{95, 19}, RowCase{96, 19},
                            RowCase{127, 19}}) {
        EXPECT_EQ(map.GetPixelTile(64, c.pixelRow).y, c.tileRow) << "pixel row " << c.pixelRow;
    }
    EXPECT_EQ(map.GetPixelTile(127, 64).x, 39);
    EXPECT_EQ(map.GetPixel(0, 0), kObstacle);
    EXPECT_EQ(map.GetPixel(127, 127), kClear);
    EXPECT_EQ(map.GetPixel(7 * 128 / 40 + 1, 35 + 5 * 128 / 40), kClear);
    EXPECT_EQ(map.GetPixel(64, 64), kGround);
}

TEST(MinimapTest, EntranceCentresFollowTheStage)
{
    auto stage = MakeStage(Rows(8, 8));
    stage->entrances = {{0.0f, 32.0f, 32.0f, 96.0f}, {100.0f, 0.0f, 20.0f, 10.0f}};
    auto parameter = MakeSetups(1);
    const ClientWorldHolder holder(*stage, *parameter);
    const auto& centres = holder.world->minimap->GetEntranceCentres();
    ASSERT_EQ(centres.size(), 2u);
    EXPECT_FLOAT_EQ(centres[0].x, 16.0f);
    EXPECT_FLOAT_EQ(centres[0].y, 80.0f);
    EXPECT_FLOAT_EQ(centres[1].x, 110.0f);
    EXPECT_FLOAT_EQ(centres[1].y, 5.0f);
}

TEST(MinimapTest, MarkersPaintThreeByThreeDotsInListOrderEverySixthStep)
{
    const MinimapWorld fixture(Rows(40, 40));
    World& world = fixture.world();
    Minimap& map = fixture.minimap();

    auto* corner = AddTo<ClientTestEnemy>(world, 16.0f, 16.0f, 1);
    AddTo<ClientTestEnemy>(world, -100.0f, -100.0f, 2);  // off the map: no pixel
    // A heroine over a hostile enemy stays white.
    AddTo<ClientTestEnemy>(world, 640.0f, 640.0f, 3);
    AddTo<ClientTestHeroine>(world, 640.0f, 640.0f, 4);
    auto* turned = AddTo<ClientTestEnemy>(world, 320.0f, 960.0f, 5);
    turned->hostile = false;
    auto* decoy = AddTo<ClientTestEnemy>(world, 960.0f, 320.0f, 6);
    decoy->trapSummoned = true;
    decoy->hostile = false;

    map.UpdateMarkers();
    const Minimap::Point point = map.ToPixel(16.0f, 16.0f);
    EXPECT_FLOAT_EQ(point.x, 1.6f);
    EXPECT_FLOAT_EQ(point.y, 1.6f);
    for (int32_t y = 0; y <= 3; ++y) {
        for (int32_t x = 0; x <= 3; ++x) {
            EXPECT_EQ(map.GetPixel(x, y), x <= 2 && y <= 2 ? kRed : kGround) << x << ", " << y;
        }
    }
    EXPECT_EQ(map.GetPixel(64, 64), kWhite);
    EXPECT_EQ(map.GetPixel(65, 63), kWhite);
    EXPECT_EQ(map.GetPixel(32, 96), kBlue);
    EXPECT_EQ(map.GetPixel(96, 32), kYellow);
    EXPECT_EQ(map.GetHostileMarkers().size(), 3u);
    EXPECT_EQ(map.GetHeroineMarkers().size(), 1u);
    EXPECT_EQ(map.GetOtherMarkers().size(), 1u);
    EXPECT_EQ(map.GetTrapSummonedMarkers().size(), 1u);

    // The lists follow every step; the picture only every sixth.
    Placing::At(*corner, 320.0f, 0.0f, 320.0f);
    for (int32_t step = 1; step < Minimap::kRepaintSteps; ++step) {
        map.UpdateMarkers();
        EXPECT_EQ(map.GetPixel(1, 1), kRed);
    }
    EXPECT_FLOAT_EQ(map.GetHostileMarkers()[0].x, 32.0f);
    map.UpdateMarkers();
    EXPECT_EQ(map.GetPixel(1, 1), kGround);
    EXPECT_EQ(map.GetPixel(32, 32), kRed);
}

TEST(MinimapTest, ScreenPointsTurnAboutTheCentre)
{
    const MinimapWorld fixture(Rows(40, 20));
    const Minimap& map = fixture.minimap();
    EXPECT_EQ(std::bit_cast<uint32_t>(map.GetRotation()), 0x3F490FD8u);

    const Minimap::Point centre = map.ToScreen(480.0f, 270.0f, 640.0f, 320.0f);
    EXPECT_NEAR(centre.x, 480.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 270.0f, 1e-3f);
    // A quarter of the way right of the centre on a 64-pixel map lies down-right after the turn.
    const Minimap::Point right = map.ToScreen(0.0f, 0.0f, 960.0f, 320.0f, 64.0f, 64.0f);
    EXPECT_NEAR(right.x, 16.0f * std::cos(map.GetRotation()), 1e-3f);
    EXPECT_NEAR(right.y, 16.0f * std::sin(map.GetRotation()), 1e-3f);
    // The narrow side's margin: the stage's top row starts a quarter down the picture.
    EXPECT_FLOAT_EQ(map.ToPixel(0.0f, 0.0f).y, 32.0f);
    EXPECT_FLOAT_EQ(map.ToPixel(0.0f, 0.0f, 256.0f, 256.0f).y, 64.0f);
}

TEST(MinimapTest, TutorialStagePictureMatchesItsGolden)
{
    const auto stage = LoadDemoStage(StageId(u'F', 1));
    ASSERT_TRUE(stage);
    auto parameter = MakeSetups(1);
    const ClientWorldHolder holder(*stage, *parameter);
    Minimap& map = *holder.world->minimap;
    AddTo<ClientTestHeroine>(*holder.world, 8.5f * 32.0f, 4.5f * 32.0f, 1);
    map.UpdateMarkers();
    // The 16 x 9 room fills the width; walls stay transparent, so the clamped margins above and
    // below are too, and the entrance rows reach the left edge. The heroine stands mid-room.
    EXPECT_EQ(map.GetPixel(68, 64), kWhite);
    EXPECT_EQ(map.GetPixel(0, 60), kGround);
    EXPECT_EQ(map.GetPixel(64, 0), kClear);
    EXPECT_EQ(Fingerprint(map.GetPicture()), kTutorialStageGolden) << std::hex << Fingerprint(map.GetPicture());
}

}  // namespace
}  // namespace KwM::Game
