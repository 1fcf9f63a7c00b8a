#pragma once

#include <cstdint>

#include "engine/core/Types.h"

// The battle field seen from above at an angle: model positions (ground x, height, ground y; 32
// units a tile) become screen points by one 2:1 diamond projection, and the draw priority of a
// field object comes from the same point, so that what stands lower on the screen is drawn over
// what stands higher. All arithmetic is in floats, as the looks were tuned with it.
namespace Kw::Game {

class Effect;

// Draw-priority bands of the field layer; larger is drawn later.
inline constexpr int32_t kShadowPriority = 1029;
inline constexpr int32_t kGroundEffectPriority = 2053;
inline constexpr int32_t kStandingPriorityBase = 4096;  // units, standing traps and effects: + screen y
inline constexpr int32_t kOverlayPriority = 6144;       // bullets and effects not placed on the field

// The unit form: the height lifts the point one pixel a unit.
eng::core::Vector2DF ProjectUnit(float x, float h, float y);
// The form of effects and bullets: the height is foreshortened by the view's tilt.
eng::core::Vector2DF ProjectLifted(float x, float h, float y);

// A unit's priority, from the unit form's screen y: trunc(screen y + 4096 + 2 h).
int32_t UnitPriority(float screenY, float h);
// The priority of an effect placed on the field, from the lifted form: trunc(screen y) + 4096.
int32_t LiftedPriority(float screenY);

// The angle of a facing or flight direction in radians, from the double atan2 rounded to float. A
// direction with a NaN part counts as 0.
float DirectionAngle(float dx, float dy);
// The row of an eight-row sheet that shows the angle (+x row 7, +y row 1, -x row 3, -y row 5),
// reduced modulo `rows`, which must be at least 1.
int32_t FacingRow(float angle, int32_t rows);
// The facing angle in degrees that turns an effect along a model direction of `angle` radians.
float EffectFacingDegrees(float angle);

// Places an effect view at a model point: the lifted screen point, and priority 2053 for a ground
// effect, else the lifted priority.
void SetFieldPosition(Effect& effect, float x, float h, float y);

}  // namespace Kw::Game
