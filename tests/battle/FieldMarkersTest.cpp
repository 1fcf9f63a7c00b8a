#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "FieldTestSupport.h"
#include "model/client/Trap.h"
#include "model/testing/Placing.h"

namespace Kw::Game::test {
namespace {

using KwM::Game::AimGuide;

template <uint8_t Kind>
class ShapedTrap : public KwM::Game::Trap {
public:
    uint8_t GetTrapKind() const override { return Kind; }
    AimGuide GetPlacementShape() const override
    {
        if (Kind == 1) return {AimGuide::kCircle, 0, 48, 0, 0, 0};
        if (Kind == 3) return {AimGuide::kRectangle, 0, 0, 32, 96, 48};
        return {};
    }
};

class TowerTrap : public ShapedTrap<3> {
public:
    TowerTrap() { tower = true; }
};

// A heroine aiming her first skill.
class AimingHeroine : public KwM::Game::Testing::StandInPlayer {
public:
    void Aim(const AimGuide& guide)
    {
        aimGuides[1] = guide;
        selectedSkill = 1;
    }
};

// A heroine in the middle of a field with a pit and a wall ahead of her; trap slots 1 (a floor trap
// with a round range), 2 (a tower with a long range) and 3 (a barricade).
class FieldMarkersTest : public FieldTest {
protected:
    void SetUp() override
    {
        FieldTest::SetUp();
        auto& traps = built.world->GetGenerator()->clientTraps;
        traps.SetCreator(1, KwM::Game::Construct<ShapedTrap<1>, KwM::Game::Trap>);
        traps.SetCreator(3, KwM::Game::Construct<TowerTrap, KwM::Game::Trap>);
        traps.SetCreator(5, KwM::Game::Construct<ShapedTrap<5>, KwM::Game::Trap>);
        heroine = built.Add<AimingHeroine>(Centre(4), Centre(3), 1);
        heroine->playerNumber = 0;
        Face(1, 0);
        Show(*built.world);
    }

    static float Centre(int32_t tile) { return tile * 32.0f + 16.0f; }
    void Face(float x, float y)
    {
        heroine->facingX = x;
        heroine->facingZ = y;
    }
    std::vector<DrawRecord> With(const std::string& texture) const
    {
        return DrawsWhere([&](const DrawRecord& d) { return d.texture == texture; });
    }
    static void ExpectAt(eng::Vector2DF drawn, eng::Vector2DF expected)
    {
        EXPECT_NEAR(drawn.X, expected.X, 1e-3f);
        EXPECT_NEAR(drawn.Y, expected.Y, 1e-3f);
    }

    // F02 on hard: no tutorial holds her running back.
    BuiltWorld built{{"##########", "#........#", "#........#", "#....o.#.#", "#........#", "#........#", "#........#",
                      "##########"},
                     'F' << 16 | 2 << 8 | 2};
    AimingHeroine* heroine = nullptr;
};

TEST_F(FieldMarkersTest, AFloorTrapPreviewsItsTileAndItsRoundRange)
{
    heroine->SelectTrapSlot(1);
    Frame();
    const auto preview = With("Image/Enabled.png");
    ASSERT_EQ(preview.size(), 1u);
    const eng::Vector2DF tile = Projection::Ground(Centre(4), Centre(3));
    EXPECT_EQ(preview[0].priority, kGroundEffectPriority);
    ExpectAt(preview[0].positions[0], {tile.X - 64, tile.Y - 32});
    EXPECT_EQ(preview[0].colors[0], (eng::Color{255, 255, 255, 200}));

    const auto slices = With("Image/Marker/Attack_Circle.png");
    ASSERT_EQ(slices.size(), 16u);
    for (const DrawRecord& slice : slices) {
        EXPECT_EQ(slice.kind, DrawRecord::Kind::Triangle);
        EXPECT_EQ(slice.priority, kGroundEffectPriority);
        ExpectAt(slice.positions[0], tile);
    }
    ExpectAt(slices[0].positions[1], Projection::Ground(Centre(4) + 48, Centre(3)));
    EXPECT_TRUE(With("Image/Marker/Attack_Normal.png").empty());  // the range replaces the attack's
}

TEST_F(FieldMarkersTest, APlaceTheWorldRefusesIsPreviewedAsRefused)
{
    KwM::Game::Testing::Placing::At(*heroine, Centre(5), 0, Centre(3));  // over the pit
    heroine->SelectTrapSlot(1);
    Frame();
    EXPECT_TRUE(With("Image/Enabled.png").empty());
    EXPECT_EQ(With("Image/Disabled.png").size(), 1u);
}

// A tower goes onto the first tile ahead that is not floor: the wall two tiles ahead; its range
// runs along the facing's axis from there.
TEST_F(FieldMarkersTest, ATowerPreviewsTheWallAheadAndItsLongRange)
{
    KwM::Game::Testing::Placing::At(*heroine, Centre(5), 0, Centre(3) + 6);
    Face(0.9f, 0.3f);
    heroine->SelectTrapSlot(2);
    Frame();
    const auto preview = DrawsWhere([](const DrawRecord& d) {
        return d.texture.rfind("Image/", 0) == 0 && d.texture.find("abled") != std::string::npos;
    });
    ASSERT_EQ(preview.size(), 1u);
    const eng::Vector2DF wall = Projection::Ground(Centre(7), Centre(3));
    ExpectAt(preview[0].positions[0], {wall.X - 64, wall.Y - 32});

    const auto outline = With("Image/Marker/Attack_Rectangle1.png");
    ASSERT_EQ(outline.size(), 1u);
    // From the wall's centre, 48 ahead along +x to the middle, 48 either way along, 16 across.
    ExpectAt(outline[0].positions[0], Projection::Ground(Centre(7) + 96, Centre(3) + 16));
    ExpectAt(outline[0].positions[1], Projection::Ground(Centre(7) + 96, Centre(3) - 16));
    ExpectAt(outline[0].positions[2], Projection::Ground(Centre(7), Centre(3) - 16));
    ExpectAt(outline[0].positions[3], Projection::Ground(Centre(7), Centre(3) + 16));
    EXPECT_EQ(With("Image/Marker/Attack_Rectangle2.png").size(), 2u);  // the running band
}

TEST_F(FieldMarkersTest, APreparedSkillsRangeReplacesTheTrapsAlongTheUnreducedFacing)
{
    heroine->SelectTrapSlot(1);  // choosing a slot drops an aimed skill, so she aims after it
    heroine->Aim({AimGuide::kCircle, 64, 20, 0, 0, 10});
    Face(0.6f, 0.8f);
    Frame();
    EXPECT_EQ(With("Image/Enabled.png").size(), 1u);  // the trap's tile is still shown
    const auto slices = With("Image/Marker/Attack_Circle.png");
    ASSERT_EQ(slices.size(), 16u);
    ExpectAt(slices[0].positions[0], Projection::Ground(Centre(4) + 0.6f * 74, Centre(3) + 0.8f * 74));
    ExpectAt(slices[0].positions[1], Projection::Ground(Centre(4) + 0.6f * 74 + 20, Centre(3) + 0.8f * 74));
}

// A skill cast beyond the edge starts on the edge's tile, as the server puts it there: the range is
// drawn from that tile, not from a point off the field.
TEST_F(FieldMarkersTest, ASkillCastBeyondTheEdgeShowsItsRangeWhereItStarts)
{
    heroine->Aim({AimGuide::kCircle, 400, 20, 0, 0, 10});
    for (const auto& [facingX, facingY, startX, startY] :
         {std::tuple{1.0f, 0.0f, Centre(9), Centre(3)}, std::tuple{0.0f, -1.0f, Centre(4), Centre(0)}}) {
        Face(facingX, facingY);
        Frame();
        const auto slices = With("Image/Marker/Attack_Circle.png");
        ASSERT_EQ(slices.size(), 16u);
        ExpectAt(slices[0].positions[0], Projection::Ground(startX + facingX * 10, startY + facingY * 10));
    }
}

// Without a range the normal attack's reach runs ahead of her while she aims, lifted to her chest.
TEST_F(FieldMarkersTest, WithoutARangeTheNormalAttackShowsWhileSheAims)
{
    for (int i = 0; i < 119; ++i) {
        Frame();
    }
    const auto band = With("Image/Marker/Attack_Normal.png");
    ASSERT_EQ(band.size(), 2u);
    const float lift = std::sqrt(3.0f) * 12.0f;
    const auto lifted = [&](float x, float y) {
        const eng::Vector2DF screen = Projection::Ground(x, y);
        return eng::Vector2DF{screen.X, screen.Y - lift};
    };
    const float x = Centre(4), y = Centre(3);
    ExpectAt(band[0].positions[0], lifted(x + 160, y + 16));
    ExpectAt(band[0].positions[1], lifted(x + 160, y - 16));
    // The band's split runs from the back edge forward, a quarter of the length per second.
    const float turn = static_cast<float>(scene->field->GetFrame()) / 60.0f * 0.25f;
    const float u = turn - std::trunc(turn);
    ExpectAt(band[0].positions[2], lifted(x + 160 * u, y - 16));
    ExpectAt(band[1].positions[2], lifted(x, y - 16));

    heroine->OnHoldButton();  // running, not aiming
    heroine->Update();
    Frame();
    EXPECT_TRUE(With("Image/Marker/Attack_Normal.png").empty());
}

}  // namespace
}  // namespace Kw::Game::test
