#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "FieldTestSupport.h"

namespace Kw::Game::test {
namespace {

using KwM::Game::Testing::StandInEnemy;

using LayerFieldDrawTest = FieldTest;


// One tile frame per floor tile, centred on the tile, in a checkerboard of two alphas.
TEST_F(LayerFieldDrawTest, TheGridFramesEveryFloorTileInACheckerboard)
{
    BuiltWorld built({"#####", "#..o#", "#.#.#", "#####"});
    Show(*built.world);
    const auto grid = DrawsWhere([](const DrawRecord& d) { return d.texture == "Image/TipFrame.png"; });
    ASSERT_EQ(grid.size(), 4u);  // the floor tiles; walls and pits get none
    for (const DrawRecord& frame : grid) {
        EXPECT_EQ(frame.priority, kGroundPriority);
        EXPECT_EQ(frame.positions[2].X - frame.positions[0].X, 128.0f);
        EXPECT_EQ(frame.positions[2].Y - frame.positions[0].Y, 64.0f);
    }
    // Tile (1, 1): column + row even; its centre (48, 48) lies at screen (0, 96).
    EXPECT_EQ(grid[0].positions[0].X, -64.0f);
    EXPECT_EQ(grid[0].positions[0].Y, 64.0f);
    EXPECT_EQ(grid[0].colors[0].A, 80);
    EXPECT_EQ(grid[1].colors[0].A, 150);  // tile (2, 1): odd
}

TEST_F(LayerFieldDrawTest, ChapterSevenDrawsTheStrongerGrid)
{
    BuiltWorld built({"####", "#..#", "####"}, 'F' << 16 | 7 << 8 | 2);
    Show(*built.world);
    const auto grid = DrawsWhere([](const DrawRecord& d) { return d.texture == "Image/TipFrame.png"; });
    ASSERT_EQ(grid.size(), 2u);
    EXPECT_EQ(grid[0].colors[0].A, 150);
    EXPECT_EQ(grid[1].colors[0].A, 220);
}

// The bar's share is clamped into [0, 1] whatever the host sends, and a unit without a maximum or
// at full hit points has no bar.
TEST_F(LayerFieldDrawTest, HurtUnitsShowABarOfTheirShareOfHitPoints)
{
    BuiltWorld built({"########", "#......#", "#......#", "########"});
    Show(*built.world);
    struct Case {
        float hp, maxHp;
        bool shown;
        float width;  // -1: no bar
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {{100, 100, true, -1}, {50, 100, true, 16}, {0, 0, true, -1},  {5, -3, true, -1},
                          {150, 100, true, 32}, {-5, 100, true, 0},  {nan, 100, true, 0}, {50, 100, false, -1}};
    int32_t id = 1;
    for (const Case& c : cases) {
        auto* enemy = built.Add<StandInEnemy>(80, 80, id++);
        enemy->hp = c.hp;
        enemy->maxHp = c.maxHp;
        const auto view = scene->AddView(*enemy);
        view->barShown = c.shown;
        Frame();
        const auto backs = DrawsAt(kBarBackPriority);
        const auto fronts = DrawsAt(kBarFrontPriority);
        if (c.width < 0) {
            EXPECT_TRUE(backs.empty() && fronts.empty()) << c.hp << "/" << c.maxHp;
        } else {
            ASSERT_EQ(backs.size(), 1u);
            ASSERT_EQ(fronts.size(), 1u);
            const eng::Vector2DF foot = view->GetPosition();  // screen (0, 160)
            EXPECT_EQ(backs[0].positions[0].X, foot.X - 16);
            EXPECT_EQ(backs[0].positions[0].Y, foot.Y - view->barHeight - 4);
            EXPECT_EQ(backs[0].positions[2].X - backs[0].positions[0].X, 32.0f);
            EXPECT_EQ(backs[0].colors[0], (eng::Color{0, 0, 0, 200}));
            EXPECT_EQ(fronts[0].positions[2].X - fronts[0].positions[0].X, c.width) << c.hp << "/" << c.maxHp;
            EXPECT_EQ(fronts[0].colors[0], (eng::Color{0, 255, 0, 255}));
        }
        scene->RemoveView(*enemy);
        built.world->RemoveObject(enemy, 0);
    }
}

}  // namespace
}  // namespace Kw::Game::test
