/*
 * Tests how a world counts the rectangles of grid entries in the cells of its layers. An active
 * entry's setters file a request, and World::Update releases the cells counted before and counts
 * the requested ones. Two things do not wait for Update: a move that stays within the same cells,
 * and the release of cells on deactivation or destruction. The other tests cover turning
 * rectangles into cells, writing cell keys and creating layers on demand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rts/World.h"

namespace {

using RTS::CellRange;
using RTS::GridEntry;
using RTS::GridRect;
using RTS::World;
using RTS::WorldHandle;

class WorldGrid : public ::testing::Test {
protected:
    WorldGrid()
    {
        // A layer exists once it has been asked for. Counter and Total dereference GetField, so
        // tests may read layers 0 to 2 without creating them.
        for (int i = 0; i < 3; ++i) world->GetFieldGroup(i);
    }

    int Counter(int layer, int column, int row) const
    {
        const RTS::Field& field = *world->GetField(layer);
        return field.Counter(field.Index(column, row));
    }

    // Sum of all counters of a layer: a move must keep it, a registration raise it by its cells.
    int Total(int layer) const
    {
        int total = 0;
        for (int i = 0; i < World::kWidth * World::kHeight; ++i) total += world->GetField(layer)->Counter(i);
        return total;
    }

    void Place(GridEntry& entry, float x, float y, int size, int mask)
    {
        entry.SetX(x);
        entry.SetY(y);
        entry.SetSize(size, size);
        entry.SetLayerMask(mask);
        entry.Activate();
    }

    WorldHandle world{new World(32.0f)};
};

TEST_F(WorldGrid, CellRangeOfRectangles)
{
    struct Case {
        float x;
        int width;
        int firstColumn;
        int lastColumn;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // x is the centre: half the width goes to either side, and both edges are divided by 32 and
    // cut to columns 0 to 63. The far edge is exclusive, so 16 with width 32 spans 0 to 32 and
    // stays in column 0. NaN has to be caught, as converting it to int is undefined.
    const Case cases[] = {
        {32.0f, 12, 0, 1},     // 26 / 32 = 0, 38 / 32 = 1
        {38.0f, 12, 1, 1},     // 32 / 32 = 1, 44 / 32 = 1
        {16.0f, 32, 0, 0},     // right edge 32 lies on the border
        {-5.0f, 12, 0, 0},     // left of the area: border cells
        {3000.0f, 12, 63, 63}, // right of the area
        {2048.0f, 32, 63, 63},
        {nan, 12, 0, 0},
        {infinity, 12, 63, 63},
        {-infinity, 12, 0, 0},
        {1e30f, 12, 63, 63},
    };
    for (const Case& c : cases) {
        const CellRange range = world->CellRangeOf(GridRect{c.x, 100.0f, c.width, c.width, 1});
        EXPECT_EQ(range.firstColumn, c.firstColumn) << c.x;
        EXPECT_EQ(range.lastColumn, c.lastColumn) << c.x;
        EXPECT_EQ(range.firstRow, 2);
        EXPECT_EQ(range.lastRow, 3);
    }
}

TEST_F(WorldGrid, RegistrationTakesEffectAtUpdateInMaskedLayersOnly)
{
    GridEntry entry(*world);
    // Spans 32 to 64 on both axes, so it covers just cell (1, 1). Bits 0 and 2 of the mask pick
    // layers 0 and 2.
    Place(entry, 48.0f, 48.0f, 32, 0b101);
    EXPECT_EQ(Total(0), 0);
    world->Update();
    EXPECT_EQ(Counter(0, 1, 1), 1);
    EXPECT_EQ(Counter(0, 2, 1), 0);  // 64 is a border
    EXPECT_EQ(Total(0), 1);
    EXPECT_EQ(Total(1), 0);
    EXPECT_EQ(Total(2), 1);
    entry.Deactivate();
    EXPECT_EQ(Total(0) + Total(2), 0);
}

TEST_F(WorldGrid, MovesWithinCellsApplyAtOnceAndAcrossBordersAtUpdate)
{
    GridEntry entry(*world);
    Place(entry, 40.0f, 40.0f, 12, 1);
    world->Update();
    ASSERT_EQ(Counter(0, 1, 1), 1);

    entry.SetX(50.0f);  // 44 ... 56 stays in column 1
    EXPECT_FALSE(entry.IsPending());
    // The registered rectangle is the one the counters stand for. It can follow at once here
    // because the cells stay the same and no counter has to change.
    EXPECT_EQ(entry.Registered().x, 50.0f);

    entry.SetX(70.0f);  // 64 ... 76: column 2
    EXPECT_TRUE(entry.IsPending());
    EXPECT_EQ(Counter(0, 1, 1), 1);
    EXPECT_EQ(Counter(0, 2, 1), 0);
    world->Update();
    EXPECT_EQ(Counter(0, 1, 1), 0);
    EXPECT_EQ(Counter(0, 2, 1), 1);
    EXPECT_EQ(Total(0), 1);
}

TEST_F(WorldGrid, SizeAndMaskChangesReregister)
{
    GridEntry entry(*world);
    Place(entry, 48.0f, 48.0f, 12, 1);
    world->Update();
    entry.SetSize(40, 40);  // 28 ... 68: columns 0 to 2
    entry.SetLayerMask(2);
    world->Update();
    EXPECT_EQ(Total(0), 0);
    EXPECT_EQ(Total(1), 9);
}

// A move while a size change waits: whether it stays "within the same cells" is asked of the
// cells that were counted, so the next update releases exactly those and counts the new rectangle.
TEST_F(WorldGrid, MovesWhileASizeChangeWaitsReleaseTheCountedCells)
{
    struct Case {
        const char* what;
        bool alongX;
        int oldSize;
        int newSize;
        float to;
    };
    const Case cases[] = {
        {"growing, along x", true, 12, 40, 70.0f},  // 58 ... 70 counted; 12 wide at 70 would be 64 ... 76
        {"growing, along y", false, 12, 40, 70.0f},
        {"shrinking, along x", true, 60, 12, 69.0f},  // 34 ... 94 counted; 60 wide at 69 would reach column 3
        {"shrinking, along y", false, 60, 12, 69.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridEntry entry(*world);
        Place(entry, 64.0f, 64.0f, c.oldSize, 1);
        world->Update();
        entry.SetSize(c.newSize, c.newSize);
        if (c.alongX)
            entry.SetX(c.to);
        else
            entry.SetY(c.to);
        world->Update();
        // Every case ends on columns and rows 1 to 2, four cells. Growing to 40 spans 50 to 90 on
        // the moved axis and 44 to 84 on the other; shrinking to 12 spans 63 to 75 and 58 to 70.
        const CellRange cells = world->CellRangeOf(entry.Requested());
        int inside = 0;
        for (int column = cells.firstColumn; column <= cells.lastColumn; ++column) {
            for (int row = cells.firstRow; row <= cells.lastRow; ++row) {
                EXPECT_EQ(Counter(0, column, row), 1) << column << ", " << row;
                ++inside;
            }
        }
        EXPECT_EQ(Total(0), inside);
        // The four cases share one world, so each must hand back an empty layer.
        entry.Deactivate();
        EXPECT_EQ(Total(0), 0);
    }
}

TEST_F(WorldGrid, ActivationAndDeactivationNeverMiscount)
{
    GridEntry entry(*world);
    Place(entry, 48.0f, 48.0f, 12, 1);
    entry.Deactivate();  // before any update: never counted
    world->Update();
    EXPECT_EQ(Total(0), 0);

    entry.Activate();
    entry.Activate();  // a second activation must not count twice
    world->Update();
    EXPECT_EQ(Total(0), 1);

    // 200 lies in column 6, which was not counted yet: leaving has to release column 1, and the
    // next Update must not carry out the waiting move.
    entry.SetX(200.0f);  // pending move, then leaving: the registered cells are released
    entry.Deactivate();
    entry.Deactivate();
    world->Update();
    EXPECT_EQ(Total(0), 0);
}

TEST_F(WorldGrid, DestroyedEntryLeavesTheLayers)
{
    {
        GridEntry entry(*world);
        Place(entry, 48.0f, 48.0f, 12, 1);
        world->Update();
        EXPECT_EQ(Total(0), 1);
    }
    EXPECT_EQ(Total(0), 0);
}

TEST_F(WorldGrid, CountersGoBeyond255)
{
    std::vector<std::unique_ptr<GridEntry>> crowd;
    for (int i = 0; i < 300; ++i) {
        crowd.push_back(std::make_unique<GridEntry>(*world));
        // Size 2 at 48 spans 47 to 49, so all 300 entries pile up in cell (1, 1). A counter one
        // byte wide would wrap to 44.
        Place(*crowd.back(), 48.0f, 48.0f, 2, 1);
    }
    world->Update();
    EXPECT_EQ(Counter(0, 1, 1), 300);
    EXPECT_EQ(world->CountBlockedCells(0, 1, 1, 1, 1), 1);
}

TEST_F(WorldGrid, CountBlockedCellsInEitherCornerOrder)
{
    GridEntry a(*world);
    GridEntry b(*world);
    Place(a, 48.0f, 48.0f, 12, 1);     // cell (1, 1)
    Place(b, 112.0f, 80.0f, 12, 1);    // cell (3, 2)
    world->Update();
    EXPECT_EQ(world->CountBlockedCells(0, 0, 0, 3, 3), 2);
    EXPECT_EQ(world->CountBlockedCells(0, 3, 3, 0, 0), 2);
    EXPECT_EQ(world->CountBlockedCells(0, 3, 0, 0, 3), 2);
    EXPECT_EQ(world->CountBlockedCells(0, 2, 2, 2, 2), 0);
    // Corners beyond the grid are cut to it. Further down, layers that do not exist give 0 instead
    // of failing.
    EXPECT_EQ(world->CountBlockedCells(0, -100, -100, 1000, 1000), 2);
    EXPECT_EQ(world->CountBlockedCells(1, 0, 0, 63, 63), 0);
    EXPECT_EQ(world->CountBlockedCells(7, 0, 0, 63, 63), 0);
    EXPECT_EQ(world->CountBlockedCells(-1, 0, 0, 63, 63), 0);
}

TEST_F(WorldGrid, WriteFieldCellSetsKeysOfMaskedLayersInsideTheGrid)
{
    // The last argument forms the upper 32 bits of the key and the one before it the lower: 7 and
    // 0x00030201 give 0x0000000700030201.
    world->WriteFieldCell(0b11, 5, 6, 0x00030201u, 0x7u);
    const RTS::Field& field0 = *world->GetField(0);
    EXPECT_EQ(field0.Key(field0.Index(5, 6)), 0x0000000700030201ull);
    EXPECT_EQ(world->GetField(1)->Key(field0.Index(5, 6)), 0x0000000700030201ull);
    EXPECT_EQ(world->GetField(2)->Key(field0.Index(5, 6)), 0u);

    world->WriteFieldCell(-1, 64, 0, 1, 1);  // outside: ignored, also in layers not created
    world->WriteFieldCell(-1, 0, -1, 1, 1);
    EXPECT_EQ(world->FieldCount(), 3);
    for (int i = 0; i < 64 * 64; ++i) EXPECT_EQ(world->GetField(2)->Key(i), 0u);
}

TEST_F(WorldGrid, FieldGroupsGrowWithEmptyEntries)
{
    // Asking for layer 5 lengthens the list from 3 to 6 entries and leaves index 4 null, so code
    // that walks the layers by index must check for null.
    world->GetFieldGroup(5);
    EXPECT_EQ(world->FieldCount(), 6);
    EXPECT_EQ(world->GetField(4), nullptr);
    EXPECT_EQ(world->GetField(5)->Threshold(), 1);
    EXPECT_EQ(&world->GetFieldGroup(5), world->GetField(5));

    GridEntry entry(*world);  // bit 4 names an empty entry: ignored
    Place(entry, 48.0f, 48.0f, 12, 0b110000);
    world->Update();
    EXPECT_EQ(Total(5), 1);
}

}  // namespace
