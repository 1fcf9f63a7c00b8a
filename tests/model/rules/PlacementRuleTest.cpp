/*
 * Draws a small stage as text and checks which verdict the placement rule gives for traps put at
 * chosen points on it. The fixture turns the drawing into stage cells, while the same drawing
 * answers the rule's questions about standing traps and walls, so the two views cannot drift
 * apart. A table of cases then pairs a trap, a purse and a point with the one expected verdict,
 * and a last test empties the entrances and goals.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "model/rules/PlacementRule.h"

namespace KwM::Game::Rules {
namespace {

using enum Placement;

constexpr float kTile = 32.0f;
constexpr int32_t kCost = 100;

// The middle of a tile along either axis: tile 0 gives 16, tile 7 gives 240.
float Centre(int32_t tile)
{
    return kTile * static_cast<float>(tile) + kTile * 0.5f;
}

// '.' ground, '#' wall, 'T' ground under a trap, 'o' pit, '~' special ground, 'X' blocking
// obstacle. The entrance covers tile (0, 0) and the goal is the centre of tile (7, 3).
const std::vector<std::string> kRows = {
    ".T......",
    ".#T#o~X.",
    "........",
    "........",
};

class PlacementRuleTest : public ::testing::Test {
protected:
    PlacementRuleTest()
    {
        // The width comes from the first row alone and the cells are appended row by row, so every
        // row of the drawing must have the same length.
        ground.gridWidth = static_cast<int32_t>(kRows[0].size());
        ground.gridHeight = static_cast<int32_t>(kRows.size());
        for (const std::string& row : kRows) {
            for (const char c : row) ground.cells.push_back(Cell(c));
        }
    }

    static Common::StageCell Cell(char drawn)
    {
        Common::StageCell cell;
        switch (drawn) {
        case '#': cell.type = Common::StageCell::kWall; break;
        case 'o': cell.type = Common::StageCell::kPit; break;
        case '~': cell.type = Common::StageCell::kSpecialGround; break;
        case 'X': cell.type = Common::StageCell::kBlockingObstacle; break;
        // A 'T' lands here too: the cell is plain ground, and the trap on it is known only through
        // trapStandsAt.
        default: cell.type = Common::StageCell::kGround; break;
        }
        return cell;
    }

    // The drawn character under a point; ' ' off the drawing.
    static char DrawnAt(float x, float y)
    {
        // Written as a negated test so that NaN, which fails every comparison, is turned away with
        // the negatives; converting either to size_t would be undefined.
        if (!(x >= 0.0f && y >= 0.0f)) return ' ';
        const auto column = static_cast<size_t>(x / kTile);
        const auto row = static_cast<size_t>(y / kTile);
        return row < kRows.size() && column < kRows[row].size() ? kRows[row][column] : ' ';
    }

    Placement Judge(const PlacementTrap& trap, int32_t money, float x, float y) const
    {
        // Built anew on each call, so a test may change the fixture's entrances or goals between
        // calls.
        const PlacementQueries queries{
            .money = money,
            .ground = ground,
            .entrances = entrances,
            .goals = goals,
            .trapStandsAt = [](float px, float py) { return DrawnAt(px, py) == 'T'; },
            .wallAt = [](float px, float py) { return DrawnAt(px, py) == '#'; },
        };
        return JudgePlacement(queries, trap, x, y);
    }

    Common::Stage ground;
    std::vector<Common::StageRect> entrances{{0.0f, 0.0f, kTile, kTile}};
    std::vector<Common::StagePoint> goals{{Centre(7), Centre(3)}};
};

// The second flag makes a trap need a wall under it; the third lets it go over a standing trap.
constexpr PlacementTrap kFloor{kCost, false, false};
constexpr PlacementTrap kTower{kCost, true, false};
constexpr PlacementTrap kSummoner{kCost, false, true};

struct PlacementCase {
    const char* what;
    PlacementTrap trap;
    int32_t money;
    float x;
    float y;
    Placement expected;
};

// Points are chosen so that only the named reason applies, unless the order of reasons is the
// point. Tile (2, 1) is about 71.6 from the entrance's centre, just beyond the clearance of 64, so
// its trap decides; tile (1, 0) is only 32 away, so trap and clearance compete there.
const PlacementCase kCases[] = {
    {"floor trap on open ground", kFloor, kCost, Centre(4), Centre(3), kAllowed},
    {"one short of the cost", kFloor, kCost - 1, Centre(4), Centre(3), kLacksMoney},
    {"the price goes first, before a trap in the way", kFloor, kCost - 1, Centre(2), Centre(1), kLacksMoney},
    {"63.9 from the entrance's centre", kFloor, kCost, Centre(0) + 63.9f, Centre(0), kNearEntrance},
    {"64 from the entrance's centre", kFloor, kCost, Centre(0) + 64.0f, Centre(0), kAllowed},
    {"63.9 from the goal", kFloor, kCost, Centre(7) - 63.9f, Centre(3), kNearGoal},
    {"64 from the goal", kFloor, kCost, Centre(7) - 64.0f, Centre(3), kAllowed},
    {"pit", kFloor, kCost, Centre(4), Centre(1), kBadGround},
    {"special ground", kFloor, kCost, Centre(5), Centre(1), kBadGround},
    {"blocking obstacle", kFloor, kCost, Centre(6), Centre(1), kBadGround},
    {"left of the field", kFloor, kCost, -1.0f, Centre(2), kOffField},
    {"right of the field", kFloor, kCost, 8 * kTile, Centre(1), kOffField},
    {"not a number", kFloor, kCost, std::nanf(""), Centre(2), kOffField},
    {"floor trap over a trap", kFloor, kCost, Centre(2), Centre(1), kTrapThere},
    {"floor trap on a wall", kFloor, kCost, Centre(3), Centre(1), kWallThere},
    {"tower on a wall", kTower, kCost, Centre(3), Centre(1), kAllowed},
    {"tower on open ground", kTower, kCost, Centre(4), Centre(3), kNeedsWall},
    {"tower over a trap", kTower, kCost, Centre(2), Centre(1), kTrapThere},
    {"summoner over a trap", kSummoner, kCost, Centre(2), Centre(1), kAllowed},
    {"summoner on a wall", kSummoner, kCost, Centre(3), Centre(1), kWallThere},
    // The battle menu names the first reason: a trap in the way before the clearance.
    {"trap in the way by the entrance", kFloor, kCost, Centre(1), Centre(0), kTrapThere},
    {"summoner by the entrance, over a trap", kSummoner, kCost, Centre(1), Centre(0), kNearEntrance},
};

TEST_F(PlacementRuleTest, JudgesEachPlaceByItsFirstReason)
{
    for (const PlacementCase& c : kCases) {
        EXPECT_EQ(Judge(c.trap, c.money, c.x, c.y), c.expected) << c.what;
    }
}

TEST_F(PlacementRuleTest, NoEntrancesOrGoalsKeepNothingClear)
{
    EXPECT_EQ(DistanceToNearestEntrance({}, 0.0f, 0.0f), FLT_MAX);
    EXPECT_EQ(DistanceToNearestGoal({}, 0.0f, 0.0f), FLT_MAX);
    entrances.clear();
    goals.clear();
    // The middle of tile (0, 0) lies inside the entrance just removed, so only the empty lists can
    // allow it.
    EXPECT_EQ(Judge(kFloor, kCost, Centre(0), Centre(0)), kAllowed);
}

}  // namespace
}  // namespace KwM::Game::Rules
