// Bodies on a small walled map driven by the input: steps and direct moves by any amounts
// (extreme and non-finite included), walks to any points with any speed, separation, stops, and
// owners placing bodies anywhere. No body may ever hold a NaN coordinate, and a body that a move
// or a tick displaced stands inside the area.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "FuzzInput.h"
#include "model/testing/Placing.h"
#include "rts/RTSObject.h"
#include "rts/World.h"

namespace {

using KwM::Game::Testing::Placing;
using RTS::RTSObject;

// `x` and `y` are the position before the move. An unchanged position passes even outside the
// area, because an owner may have placed the body there; only a displaced body must end between
// `low` and `high`.
void CheckMoved(const RTSObject& body, float x, float y, float low, float high)
{
    if (std::isnan(body.GetX()) || std::isnan(body.GetY())) std::abort();
    if (body.GetX() == x && body.GetY() == y) return;
    if (!(body.GetX() >= low && body.GetX() <= high && body.GetY() >= low && body.GetY() <= high)) std::abort();
}

// Walls carry category 1 and mask 4, walkers category 4 and mask 5 (1 | 4), so the masks pair
// walkers with walls and with each other, but not walls with walls. `size` is used for walkers
// only.
RTSObject* MakeBody(RTS::World& world, float x, float y, bool wall, float size)
{
    RTSObject* body = new RTSObject(world, x, y);
    body->SetCollisionCategory(wall ? 1 : 4);
    body->SetCollisionMask(wall ? 4 : 5);
    body->SetFieldMask(wall ? 0b111 : 0b1);
    if (wall)
        body->SetCollisionRectangle(32.0f);
    else
        body->SetCollisionCircle(size);
    body->SetInWorld(true);
    body->Activate();
    body->separationRadius = 32.0f;
    body->separationStrength = 0.1f;
    body->separationFilter = {4, 4};
    return body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput in(data, size);
    // Declared before `bodies`, so the handles to the bodies are destroyed before the handle to
    // the world they were built on.
    RTS::WorldHandle world(new RTS::World(32.0f));
    for (int i = 0; i < 3; ++i) world->GetFieldGroup(i);
    const float low = world->MinCoordinate();
    const float high = world->MaxCoordinate();

    // A 16 x 16 map in the top-left corner: walkable, unkeyed or walled cells.
    std::vector<RTS::BodyHandle> bodies;
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            // Exhausted input reads as 0, so a short input leaves the remaining cells unkeyed and
            // without walls.
            const uint8_t cell = in.Byte() % 8;
            world->WriteFieldCell(0b111, column, row, cell == 0 ? 0 : 1, 0);
            if (cell == 1) bodies.emplace_back(MakeBody(*world, (column + 0.5f) * 32.0f, (row + 0.5f) * 32.0f, true, 0.0f));
        }
    }
    std::vector<RTSObject*> walkers;
    // The bound is read anew before each pass, costing one byte a check. It is at least 1, so
    // `walkers` is never empty and the modulo that picks a body is defined; it is at most 6.
    for (int i = 0; i < 1 + in.Byte() % 6; ++i) {
        // An even value from 0 to 510, so a walker starts within the map's 16 * 32 = 512 units.
        const float x = static_cast<float>(in.Byte() * 2);
        const float y = static_cast<float>(in.Byte() * 2);
        walkers.push_back(bodies.emplace_back(MakeBody(*world, x, y, false, 2.0f + in.Byte() % 16)).get());
    }

    for (int operation = 0; operation < 3000 && !in.Done(); ++operation) {
        RTSObject& body = *walkers[in.Byte() % walkers.size()];
        const float x = body.GetX();
        const float y = body.GetY();
        RTS::Vector2 normal{0.0f, 0.0f};
        switch (in.Byte() % 7) {
        case 0: {
            // Read into a local first: the evaluation order of arguments is unspecified, and the
            // same input must give the same step with every compiler.
            const float dx = in.Coordinate() * 0.01f;
            body.TryStep(Placing::Body(), dx, in.Coordinate() * 0.01f, normal);
            break;
        }
        case 1: {
            const float dx = in.Coordinate() * 0.01f;
            const float dy = in.Coordinate() * 0.01f;
            body.MoveBy(Placing::Body(), dx, dy, in.Byte() % 2 == 0);
            break;
        }
        case 2: {
            const float gx = in.Coordinate();
            body.MoveTo(gx, in.Coordinate());
            break;
        }
        case 3:
            body.StopMove();
            break;
        case 4:
            body.speed = in.Size() * 0.05f;
            body.routeKey = in.Byte() % 3;
            break;
        case 5:  // the owner puts the body somewhere
            if (in.Byte() % 2 == 0)
                body.SetX(Placing::Body(), in.Coordinate());
            else
                body.SetY(Placing::Body(), in.Coordinate());
            if (std::isnan(body.GetX()) || std::isnan(body.GetY())) std::abort();
            // Skips the displacement check, since an owner may place a body outside the area.
            continue;
        case 6: {
            const int ticks = 1 + in.Byte() % 32;
            for (int tick = 0; tick < ticks; ++tick) {
                world->Update();
                for (RTSObject* walker : walkers) {
                    // Taken after the world's update, so the check covers just this walker's own
                    // update.
                    const float wx = walker->GetX();
                    const float wy = walker->GetY();
                    walker->Update();
                    CheckMoved(*walker, wx, wy, low, high);
                }
            }
            continue;
        }
        }
        CheckMoved(body, x, y, low, high);
    }
    return 0;
}
