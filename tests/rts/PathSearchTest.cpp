#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "AsciiMap.h"
#include "StderrCapture.h"
#include "rts/Field.h"

namespace {

using RTS::Field;
using RTS::PathRequest;
using RTS::PathResult;
using RTS::Waypoint;
using RTS::Testing::AsciiMap;
using ::testing::ElementsAre;

PathResult Search(AsciiMap& map, Waypoint from, Waypoint to, uint64_t key = 0, float minRadius = 0.0f,
                  float maxRadius = 0.0f, int field = 0)
{
    PathRequest request;
    request.startX = from.x;
    request.startY = from.y;
    request.goalX = to.x;
    request.goalY = to.y;
    request.searcherKey = key;
    request.goalMinRadius = minRadius;
    request.goalMaxRadius = maxRadius;
    PathResult result;
    map.world->FindPath(field, request, result);
    return result;
}

Waypoint Centre(int column, int row)
{
    return {(column + 0.5f) * 32.0f, (row + 0.5f) * 32.0f};
}

TEST(KeyRelation, RoutesShareAByteSlot)
{
    const struct {
        uint64_t searcher, cell;
        int relation;
    } cases[] = {
        {5, 0, 0},
        {5, 5, 1},
        {0x00000102, 0x00000302, 1},          // slot 0 of the low half
        {0x0000000300000000, 0x0000010300000000, 1},  // slot 0 of the high half
        {0x00030000, 0x00000003, 2},          // same number in different slots
        {0x000000ff, 0x000001ff, 2},          // 255 is no route
        {0x01000000, 0x02000000, 2},          // the top byte takes no part
        {0xffffffff00000007, 0x8000000000000007, 1},  // a "negative" half is just bytes
        {0, 7, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(Field::KeyRelation(c.searcher, c.cell), c.relation) << std::hex << c.cell;
}

TEST(PathSearch, SameCellAndStraightLinesGiveTheGoalOnly)
{
    AsciiMap map({
        "........",
        "........",
        "........",
    });
    PathResult same = Search(map, {40.0f, 40.0f}, {50.0f, 60.0f});
    EXPECT_EQ(same.status, RTS::kPathFound);
    EXPECT_THAT(same.waypoints, ElementsAre(Waypoint{50.0f, 60.0f}));

    PathResult line = Search(map, Centre(0, 1), {230.0f, 40.0f});
    EXPECT_EQ(line.status, RTS::kPathFound);
    EXPECT_THAT(line.waypoints, ElementsAre(Waypoint{230.0f, 40.0f}));
}

TEST(PathSearch, CorridorGivesAWaypointAtEveryTurn)
{
    AsciiMap map({
        "S....###",
        "####.###",
        "####...G",
    });
    PathResult result = Search(map, map['S'], map['G']);
    EXPECT_EQ(result.status, RTS::kPathFound);
    EXPECT_THAT(result.waypoints, ElementsAre(Centre(4, 0), Centre(4, 2), map['G']));
}

TEST(PathSearch, NeverCutsABlockedCorner)
{
    // The diagonal cell is free, but both cells beside the diagonal step are walls.
    AsciiMap map({
        "S#..",
        "#.#.",
        "...G",
    });
    EXPECT_NE(Search(map, map['S'], map['G']).status, RTS::kPathFound);

    // One wall beside it is enough to forbid the diagonal: the path goes round.
    AsciiMap open({
        "S#.",
        "..G",
    });
    PathResult result = Search(open, open['S'], open['G']);
    EXPECT_EQ(result.status, RTS::kPathFound);
    EXPECT_THAT(result.waypoints, ElementsAre(Centre(0, 1), open['G']));
}

TEST(PathSearch, RingGoalIsReachedNearAWalledGoal)
{
    AsciiMap map({
        "S........",
        "......###",
        "......#G#",
        "......###",
    });
    EXPECT_NE(Search(map, map['S'], map['G']).status, RTS::kPathFound);
    PathResult result = Search(map, map['S'], map['G'], 0, 0.0f, 96.0f);
    ASSERT_EQ(result.status, RTS::kPathFound);
    const Waypoint end = result.waypoints.back();
    EXPECT_LE(std::hypot(end.x - map['G'].x, end.y - map['G'].y), 112.0f);
}

TEST(PathSearch, UnreachableGoalLeadsTowardTheNearestReachableCell)
{
    AsciiMap map({
        "S..#....",
        "...#..G.",
        "...#....",
        "####....",
    });
    PathResult result = Search(map, map['S'], map['G']);
    EXPECT_EQ(result.status, RTS::kPathNone);
    EXPECT_EQ(result.waypoints.back(), Centre(2, 1));

    PathResult limited = Search(map, map['S'], {1500.0f, 1500.0f});
    EXPECT_NE(limited.status, RTS::kPathFound);
}

TEST(PathSearch, ExpansionLimitStopsTheSearch)
{
    AsciiMap map({"S" + std::string(62, '.') + "G"});
    PathRequest request;
    request.expansionLimit = 10;
    request.startX = map['S'].x;
    request.startY = map['S'].y;
    request.goalX = map['G'].x;
    request.goalY = map['G'].y;
    PathResult result;
    map.world->FindPath(0, request, result);
    EXPECT_EQ(result.status, RTS::kPathLimitExceeded);
    ASSERT_FALSE(result.waypoints.empty());
    EXPECT_LT(result.waypoints.back().x, 32.0f * 13);
}

TEST(PathSearch, KeyedSearchersKeepToTheirRoutes)
{
    // Route 1 ('a') leads round; route 2 ('b') is the short way; ' ' has no key at all.
    AsciiMap map({
        "aaaaaaaa",
        "a      a",
        "Sbbbbbba",
    });
    map.world->WriteFieldCell(0b111, 0, 2, 1, 0);  // the start cell belongs to route 1
    const Waypoint goal = Centre(7, 2);
    PathResult keyed = Search(map, map['S'], goal, 1);
    ASSERT_EQ(keyed.status, RTS::kPathFound);
    EXPECT_THAT(keyed.waypoints, ElementsAre(Centre(0, 0), Centre(7, 0), goal));

    // Without its own route the searcher takes the foreign one, at ten times the cost.
    AsciiMap foreign({
        "       ",
        "Sbbbbbb",
    });
    foreign.world->WriteFieldCell(0b111, 0, 1, 1, 0);
    PathResult forced = Search(foreign, foreign['S'], Centre(6, 1), 1);
    EXPECT_EQ(forced.status, RTS::kPathFound);

    // A searcher without key walks everywhere that has any key.
    EXPECT_THAT(Search(map, map['S'], goal).waypoints, ElementsAre(goal));
}

TEST(PathSearch, RewrittenKeysWeighAsTheirNewRoutes)
{
    AsciiMap map({
        "aaaaaaaa",
        "a      a",
        "Sbbbbbba",
    });
    map.world->WriteFieldCell(0b111, 0, 2, 1, 0);
    const Waypoint goal = Centre(7, 2);
    const auto writeRow = [&](uint32_t key) {
        for (int column = 1; column < 7; ++column) map.world->WriteFieldCell(0b111, column, 2, key, 0);
    };
    const auto round = ElementsAre(Centre(0, 0), Centre(7, 0), goal);
    EXPECT_THAT(Search(map, map['S'], goal, 1).waypoints, round);
    // More keys over one cell than the layer keeps apart before it forgets those no cell holds.
    for (uint32_t key = 10; key < 70000; ++key) map.world->WriteFieldCell(0b111, 3, 1, key, 0);
    map.world->WriteFieldCell(0b111, 3, 1, 0, 0);
    writeRow(1);
    EXPECT_THAT(Search(map, map['S'], goal, 1).waypoints, ElementsAre(goal));
    writeRow(7);
    EXPECT_THAT(Search(map, map['S'], goal, 1).waypoints, round);
    writeRow(0x0701);  // shares route 1 in its lowest byte
    EXPECT_THAT(Search(map, map['S'], goal, 1).waypoints, ElementsAre(goal));
}

TEST(PathSearch, GoalsOutsideTheAreaAreClamped)
{
    AsciiMap map({"."});
    for (int row = 0; row < 64; ++row)
        for (int column = 0; column < 64; ++column) map.world->WriteFieldCell(1, column, row, 1, 0);
    PathResult result = Search(map, {2000.0f, 2000.0f}, {5000.0f, -30.0f});
    EXPECT_EQ(result.status, RTS::kPathFound);
    EXPECT_EQ(result.waypoints.back(), (Waypoint{2047.0f, 1.0f}));
}

TEST(PathSearch, BadInputNeverLeavesTheArea)
{
    AsciiMap map({"S...", "...."});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const Waypoint points[] = {{nan, nan}, {infinity, -infinity}, {1e30f, -1e30f}, {-5.0f, 3000.0f}};
    for (const Waypoint from : points) {
        for (const Waypoint to : points) {
            for (const float radius : {0.0f, nan, infinity, 1e30f, -50.0f}) {
                PathResult result = Search(map, from, to, 0, 0.0f, radius);
                ASSERT_GE(result.status, 0);
                ASSERT_LE(result.status, 2);
                for (const Waypoint w : result.waypoints) {
                    EXPECT_TRUE(w.x >= 1.0f && w.x <= 2047.0f && w.y >= 1.0f && w.y <= 2047.0f) << w.x << " " << w.y;
                }
            }
        }
    }
}

TEST(PathSearch, MissingLayerRunsNoSearch)
{
    StderrCapture warnings;
    AsciiMap map({"S."});
    PathResult result;
    result.waypoints.push_back({1.0f, 1.0f});
    map.world->FindPath(7, PathRequest{}, result);
    EXPECT_EQ(result.status, RTS::kPathNone);
    EXPECT_TRUE(result.waypoints.empty());
    map.world->FindPath(-1, PathRequest{}, result);
    EXPECT_EQ(result.status, RTS::kPathNone);
    EXPECT_TRUE(warnings.Told("no field layer at index")) << warnings.Said();
}

}  // namespace

namespace {

// Searches run side by side ahead of time, on two layers in one batch, give what the same requests
// get one after another: many starts, keyed and unkeyed searchers, ring and point goals, on a map
// with walls, and a second layer where keyed searchers find the top row closed.
TEST(PathSearch, PreparedSearchesGiveTheSameResults)
{
    AsciiMap map({
        "S.....#.........",
        ".####.#.#####...",
        ".#....#.....#...",
        ".#.####.###.#.##",
        ".#......#...#..G",
    });
    for (int column = 7; column < 16; ++column) map.world->WriteFieldCell(0b010, column, 0, 0, 0);
    std::vector<PathRequest> byLayer[2];
    for (int column = 0; column < 16; ++column)
        for (int row = 0; row < 5; ++row)
            for (const uint64_t key : {uint64_t{0}, uint64_t{1}})
                byLayer[(column + row) % 2].push_back({1000, Centre(column, row).x, Centre(column, row).y, key,
                                                       map['G'].x, map['G'].y, 0.0f, column % 2 == 0 ? 0.0f : 48.0f});
    std::vector<PathResult> alone[2];
    for (int layer = 0; layer < 2; ++layer) {
        for (const PathRequest& request : byLayer[layer]) {
            PathResult result;
            map.world->GetField(layer)->FindPath(request, result);
            alone[layer].push_back(result);
        }
    }
    map.world->PreparePaths(byLayer);
    for (int layer = 0; layer < 2; ++layer) {
        for (size_t i = 0; i < byLayer[layer].size(); ++i) {
            PathResult result;
            map.world->FindPath(layer, byLayer[layer][i], result);
            EXPECT_EQ(result.status, alone[layer][i].status) << layer << " " << i;
            EXPECT_EQ(result.waypoints, alone[layer][i].waypoints) << layer << " " << i;
        }
    }
}

// Many searches on random layers, with walls, routes, rings and limits of every kind, all folded
// into one number: any change to a route, its cost, the order ties are broken in or the point a
// limited search stops at changes it.
TEST(PathSearch, RandomLayersGiveTheSameRoutes)
{
    std::mt19937 random(23);
    const auto below = [&](uint32_t n) { return static_cast<int32_t>(random() % n); };
    const uint64_t keys[] = {1, 2, 0x0201, 0x0000000100000003, 0};
    const uint64_t searchers[] = {0, 1, 2, 0x0302};
    const float radii[][2] = {{0.0f, 0.0f}, {0.0f, 48.0f}, {32.0f, 96.0f}, {64.0f, 64.0f}};
    const int32_t limits[] = {1000, 8192, 60, 3};
    uint64_t fingerprint = 0xcbf29ce484222325ull;
    const auto fold = [&](uint32_t value) { fingerprint = (fingerprint ^ value) * 0x100000001b3ull; };
    int32_t found = 0;
    for (int32_t layer = 0; layer < 24; ++layer) {
        Field field(64, 64, 32.0f, 1);
        const int32_t walls = below(45);  // percent of the cells
        const int32_t routes = below(3);
        for (int32_t cell = 0; cell < 64 * 64; ++cell) {
            field.SetKey(cell, below(100) < 8 * routes ? keys[below(5)] : 1);
            if (below(100) < walls) field.AddToCounters(cell % 64, cell % 64, cell / 64, cell / 64, 1);
        }
        for (int32_t search = 0; search < 40; ++search) {
            const float* ring = radii[below(4)];
            const PathRequest request{limits[below(4)],
                                      static_cast<float>(below(64 * 32 * 8)) / 8.0f,
                                      static_cast<float>(below(64 * 32 * 8)) / 8.0f,
                                      searchers[below(4)],
                                      static_cast<float>(below(70 * 32) - 3 * 32),
                                      static_cast<float>(below(70 * 32) - 3 * 32),
                                      ring[0],
                                      ring[1]};
            PathResult result;
            field.FindPath(request, result);
            found += result.status == RTS::kPathFound;
            fold(static_cast<uint32_t>(result.status));
            fold(static_cast<uint32_t>(result.waypoints.size()));
            for (const Waypoint& point : result.waypoints) {
                fold(std::bit_cast<uint32_t>(point.x));
                fold(std::bit_cast<uint32_t>(point.y));
            }
        }
    }
    EXPECT_GT(found, 200);  // enough searches reach their goal for whole routes to be compared
    EXPECT_EQ(fingerprint, 6027710492537341950u);
}

}  // namespace
