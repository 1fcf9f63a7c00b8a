#pragma once

#include <map>
#include <string>
#include <vector>

#include "rts/RTSObject.h"
#include "rts/World.h"

namespace RTS::Testing {

// Collision bits of the test maps: walls answer walkers, walkers answer walls and each other.
constexpr int32_t kWallCategory = 1;
constexpr int32_t kWallMask = 2;
constexpr int32_t kWalkerCategory = 2;
constexpr int32_t kWalkerMask = 3;

// A world drawn as text, one character per cell of 32 units, row 0 at the top:
//   '.' a walkable cell (key 1 in every layer)      '#' a wall: a square body of side 32
//   ' ' a cell nobody may walk on (key 0)           'a'-'f' a walkable cell of route 1-6
//   any other letter: a walkable cell, remembered by name (its centre)
// Cells beyond the text have key 0.
class AsciiMap {
public:
    explicit AsciiMap(const std::vector<std::string>& rows) : world(new World(32.0f))
    {
        for (int i = 0; i < 3; ++i) world->GetFieldGroup(i);
        for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
            for (int column = 0; column < static_cast<int>(rows[row].size()); ++column) {
                const char c = rows[row][column];
                const float x = (column + 0.5f) * 32.0f;
                const float y = (row + 0.5f) * 32.0f;
                uint32_t key = 1;
                if (c == ' ') key = 0;
                if (c >= 'a' && c <= 'f') key = static_cast<uint32_t>(c - 'a' + 1);
                if (c != '.' && c != ' ' && c != '#' && !(c >= 'a' && c <= 'f')) points[c] = {x, y};
                world->WriteFieldCell(0b111, column, row, key, 0);
                if (c == '#') AddWall(x, y);
            }
        }
        world->Update();
    }

    void AddWall(float x, float y)
    {
        RTSObject* wall = new RTSObject(*world, x, y);
        wall->SetCollisionCategory(kWallCategory);
        wall->SetCollisionMask(kWallMask);
        wall->SetFieldMask(0b111);
        wall->SetCollisionRectangle(32.0f);
        wall->SetInWorld(true);
        wall->Activate();
        bodies.emplace_back(wall);
    }

    // A circle body of the given radius standing at (x, y), walking on layer 0.
    RTSObject& AddWalker(Waypoint at, float radius = 8.0f, float walkSpeed = 2.0f)
    {
        RTSObject* body = new RTSObject(*world, at.x, at.y);
        body->SetCollisionCategory(kWalkerCategory);
        body->SetCollisionMask(kWalkerMask);
        body->SetFieldMask(0b1);
        body->SetCollisionCircle(radius);
        body->SetInWorld(true);
        body->Activate();
        body->speed = walkSpeed;
        bodies.emplace_back(body);
        return *body;
    }

    Waypoint operator[](char name) const { return points.at(name); }

    // Runs ticks as a game world does (world update, then every body) until the body stops or the
    // tick budget runs out; returns the ticks used.
    int Walk(RTSObject& body, int maxTicks)
    {
        for (int tick = 1; tick <= maxTicks; ++tick) {
            world->Update();
            for (auto& b : bodies) b->Update();
            if (body.GetPathState() == PathState::None) return tick;
        }
        return maxTicks + 1;
    }

    WorldHandle world;
    std::vector<BodyHandle> bodies;
    std::map<char, Waypoint> points;
};

}  // namespace RTS::Testing
