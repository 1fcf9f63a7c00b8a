// Path searches on a layer drawn by the input (keys of several routes, no key, blocked cells) from
// and to any points, with any goal ring and expansion limit, several on the same layer. Every
// search must end with a status 0 to 2 and finite waypoints inside the area.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "FuzzInput.h"
#include "rts/World.h"

namespace {

// Cell keys the input picks from: none, routes 1 and 2, both, the "no route" byte, a foreign one,
// and halves that look negative.
constexpr uint64_t kKeys[8] = {0, 1, 2, 0x0201, 0xff, 0x0000000500000000, 0xffffffff00000001, 0x80000003};

void Check(const RTS::PathResult& result, float low, float high)
{
    if (result.status < 0 || result.status > 2) std::abort();
    if (result.waypoints.size() > 64 * 64) std::abort();
    for (const RTS::Waypoint& w : result.waypoints)
        if (!(w.x >= low && w.x <= high && w.y >= low && w.y <= high)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    RTS::WorldHandle world(new RTS::World(32.0f));
    RTS::Field& field = world->GetFieldGroup(0);

    // The layer: one byte per cell of a 16 x 16 pattern repeated over the grid (a byte's low bits
    // pick the key, its top bit blocks the cell), so short inputs still draw whole maps.
    uint8_t pattern[16 * 16];
    for (uint8_t& cell : pattern) cell = in.Byte();
    const int tile = 1 + in.Byte() % 4;  // pattern cells per map cell
    for (int row = 0; row < 64; ++row) {
        for (int column = 0; column < 64; ++column) {
            const uint8_t cell = pattern[(row / tile % 16) * 16 + column / tile % 16];
            field.SetKey(field.Index(column, row), kKeys[cell & 7]);
            if (cell & 0x80) field.AddToCounters(column, column, row, row, +1);
        }
    }

    for (int search = 0; search < 8 && !in.Done(); ++search) {
        RTS::PathRequest request;
        request.expansionLimit = (in.Byte() % 4 == 0) ? static_cast<int32_t>(in.Byte()) - 16 : 1000;
        request.startX = in.Coordinate();
        request.startY = in.Coordinate();
        request.goalX = in.Coordinate();
        request.goalY = in.Coordinate();
        request.goalMinRadius = in.Size();
        request.goalMaxRadius = in.Size();
        request.searcherKey = kKeys[in.Byte() & 7];
        RTS::PathResult result;
        world->FindPath(search % 3 == 2 ? 5 : 0, request, result);  // now and then a layer that is not there
        Check(result, world->MinCoordinate(), world->MaxCoordinate());
    }
    return 0;
}
