#pragma once

#include "model/stage/Stage.h"

// Where a world may put what it puts down itself, not by walking: a spawn, a summon, a warp, a
// throw, a dash's landing, an ally, a gate or a shot that stands still. Both worlds ask this one
// rule, each with its own copy of the stage.
namespace KwM::Game::Rules {

// The stage tile under a ground point, or null off the grid (or for a point that is not a number).
const Common::StageCell* CellAt(const Common::Stage& stage, float x, float z);

// A point on the grid stays where it is; one beyond an edge comes onto the middle of the edge's
// tile (a corner's beyond two). Whatever stands beyond the border could never come in, and
// whatever were thrown to the border itself would stay pressed against it.
void KeepOnGrid(const Common::Stage& stage, float& x, float& z);

// Whether a character may be put at (x, z): on the grid, not on a wall or obstacle tile (a tile
// without a body of its own, as a drawn wall on an open edge, would still shut it in) and, for one
// that walks, not over a pit (a walker put there falls at its next step). Bodies in the way are
// the world's to ask about.
bool CanStandAt(const Common::Stage& stage, float x, float z, bool flying);

}  // namespace KwM::Game::Rules
