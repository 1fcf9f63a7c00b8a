/*
 * Projects once for both position and priority, out of line because the header only
 * forward-declares Effect.
 */
#include "view/FieldProjection.h"

#include "view/Effect.h"

namespace Kw::Game {

void SetFieldPosition(Effect& effect, float x, float h, float y)
{
    const auto point = ProjectLifted(x, h, y);
    effect.SetPosition(point.X, point.Y);
    effect.SetDrawingPriority(effect.ground ? kGroundEffectPriority : LiftedPriority(point.Y));
}

}  // namespace Kw::Game
