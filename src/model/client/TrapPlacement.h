#pragma once

#include "rts/RTSObject.h"

namespace KwM::Game {

class Trap;
class World;

// Where a heroine's trap goes: her placement prototype stands there each step, so the battle
// places it, the field layer previews it and the battle menu's text judges it at one point.
// Traps go relative to the heroine, never to the mouse.
class TrapPlacement {
public:
    // A facing reduced to its dominant axis and made one tile long: (dx, 0) when |dx| > |dy|, else
    // (0, dy), so an exactly diagonal facing counts as the y axis. A zero facing gives no step.
    static RTS::Vector2 TileStep(float facingX, float facingY);

    // The centre of the tile that holds a ground point.
    static RTS::Vector2 TileCentre(float x, float y);

    // The point for a trap like `prototype` of a heroine at (x, y) facing (facingX, facingY), a tile
    // centre: floor traps go onto her own tile, barricades, stones and summoners one tile ahead,
    // towers onto the first tile one to four tiles ahead that is not floor (one tile ahead when all
    // four are floor).
    static RTS::Vector2 Point(const World& world, const Trap& prototype, float x, float y, float facingX,
                              float facingY);
};

}  // namespace KwM::Game
