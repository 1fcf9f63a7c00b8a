/*
 * Checks the point that TrapPlacement::Point picks for a trap from the heroine's position and
 * facing. Each case builds a small field, sets the trap's tower and barricade flags and compares
 * the point with a tile centre. The flags choose the rule: her own tile, the next tile, or for
 * towers a search ahead for a wall.
 */
#include <gtest/gtest.h>

#include "ClientWorldFixtures.h"
#include "model/client/TrapPlacement.h"

namespace KwM::Game {
namespace {

using namespace Testing;

// A heroine at (70, 40) on a field whose row 1 is floor up to column `wallColumn`.
RTS::Vector2 Place(int32_t wallColumn, bool tower, bool barricade, float facingX, float facingY)
{
    std::string row = "..........";
    // A column of -1 leaves the row open.
    if (wallColumn >= 0) row[static_cast<size_t>(wallColumn)] = '#';
    auto stage = MakeStage({"..........", row, "..........", ".........."});
    auto parameter = MakeSetups(1);
    ClientWorldHolder holder{*stage, *parameter};
    auto trap = MakeReference<ClientTestTrap>();
    trap->tower = tower;
    trap->barricade = barricade;
    return TrapPlacement::Point(*holder.world, *trap, 70, 40, facingX, facingY);
}

TEST(TrapPlacementTest, EachKindOfTrapGoesWhereTheHeroineWouldPlaceIt)
{
    struct Case {
        const char* what;
        int32_t wallColumn;
        bool tower, barricade;
        float facingX, facingY;
        RTS::Vector2 point;
    };
    // Tiles are 32 units wide, so (70, 40) lies in column 2, row 1, with its centre at (80, 48). A
    // wall in column 4 gives x = 4 * 32 + 16 = 144; column 7 is out of reach, so the tower goes
    // one tile ahead, to 112.
    const Case cases[] = {
        {"floor trap: her own tile", -1, false, false, 0.6f, -0.8f, {80, 48}},
        {"barricade: one tile along the dominant axis", -1, false, true, 0.6f, -0.8f, {80, 16}},
        {"exact diagonal counts as the y axis", -1, false, true, 0.7f, 0.7f, {80, 80}},
        {"tower facing open floor: one tile ahead", -1, true, false, 1.0f, 0.2f, {112, 48}},
        {"tower facing a wall two tiles ahead", 4, true, false, 1.0f, 0.2f, {144, 48}},
        {"tower facing a wall four tiles ahead", 6, true, false, 1.0f, 0.2f, {208, 48}},
        {"tower with the wall five tiles ahead", 7, true, false, 1.0f, 0.2f, {112, 48}},
        {"tower facing the field's edge: the first tile beyond it", -1, true, false, -1.0f, 0.2f, {-16, 48}},
        {"no facing: her own tile", -1, false, true, 0.0f, 0.0f, {80, 48}},
    };
    for (const Case& c : cases) {
        const RTS::Vector2 point = Place(c.wallColumn, c.tower, c.barricade, c.facingX, c.facingY);
        EXPECT_EQ(point.x, c.point.x) << c.what;
        EXPECT_EQ(point.y, c.point.y) << c.what;
    }
}

}  // namespace
}  // namespace KwM::Game
