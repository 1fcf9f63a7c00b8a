#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ServerWorldFixtures.h"
#include "model/server/PutPoints.h"

namespace KwM::Game {
namespace {

using namespace Testing;

// The points filed by tile answer as a look at every point would: on tile borders and corners,
// beyond the grid on every side, for a unit left out, for one dropped or put down again, and
// after the tick's end.
TEST(PutPointsTest, AnswersAsALookAtEveryPointWould)
{
    constexpr int32_t kColumns = 6;
    constexpr int32_t kRows = 4;
    constexpr float kTile = 32.0f;
    constexpr float kApart = 13.0f;
    struct Held {
        float x, z;
        ReferencePtr<TestHeroine> unit;
    };
    std::vector<Held> held;
    PutPoints points;
    points.SetGrid(kColumns, kRows, kTile);
    const auto add = [&](float x, float z) {
        held.push_back({x, z, MakeReference<TestHeroine>()});
        points.Add(*held.back().unit, x, z);
    };
    // A tile's corner, its borders from both sides, the grid's four edges and beyond them.
    for (const auto& [x, z] : {std::pair{64.0f, 64.0f},
                               {63.9f, 40.0f},
                               {96.1f, 40.0f},
                               {40.0f, 95.9f},
                               {-20.0f, 50.0f},
                               {50.0f, -30.0f},
                               {215.0f, 60.0f},
                               {100.0f, 140.0f},
                               {260.0f, 200.0f},
                               {-40.0f, -40.0f},
                               {150.0f, 120.0f}}) {
        add(x, z);
    }
    // One put down again elsewhere, one gone from the world: only the last point of the first
    // counts, none of the second.
    points.Drop(held[10].unit.get());
    points.Add(*held[10].unit, 180.0f, 20.0f);
    held[10].x = 180.0f;
    held[10].z = 20.0f;
    points.Drop(held[4].unit.get());
    const auto scan = [&](float x, float z, const SObject* excluded) {
        for (size_t i = 0; i < held.size(); ++i) {
            if (i == 4 || held[i].unit.get() == excluded) continue;
            const float dx = held[i].x - x;
            const float dz = held[i].z - z;
            if (dx * dx + dz * dz < kApart * kApart) return true;
        }
        return false;
    };
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-80.0f, 280.0f);
    int32_t near = 0;
    for (int32_t query = 0; query < 20000; ++query) {
        const float x = across(random);
        const float z = across(random);
        const SObject* excluded = held[static_cast<size_t>(query) % held.size()].unit.get();
        ASSERT_EQ(points.AnyCloser(x, z, kApart, excluded), scan(x, z, excluded)) << "(" << x << ", " << z << ")";
        near += scan(x, z, excluded) ? 1 : 0;
    }
    EXPECT_GT(near, 100) << "the queries met the points";
    EXPECT_FALSE(points.AnyCloser(-20.0f, 50.0f, kApart, nullptr)) << "a unit gone from the world";
    points.Clear();
    EXPECT_FALSE(points.AnyCloser(64.0f, 64.0f, kApart, nullptr)) << "after the tick's end";
    add(64.0f, 64.0f);
    EXPECT_TRUE(points.AnyCloser(70.0f, 70.0f, kApart, nullptr));
}

}  // namespace
}  // namespace KwM::Game
