/*
 * Chooses which aiming marker to show for a heroine and draws it flat on the projected ground.
 * Draw first lets the trap placement propose a shape, then lets a prepared skill replace it, and
 * falls back to the normal attack when neither gives a circle or a rectangle. Shapes are worked
 * out in ground units and projected corner by corner, so they take the field's slant. The frame
 * number moves only the texture coordinates, never the outlines.
 */
#include "battle/FieldMarkers.h"

#include <cmath>

#include "model/client/Player.h"
#include "model/client/TrapPlacement.h"
#include "model/client/World.h"
#include "model/rules/GroundRule.h"
#include "view/FieldProjection.h"

namespace Kw::Game {
namespace {

using eng::core::AlphaBlend;
using KwM::Game::AimGuide;

constexpr eng::Color kPreviewColor{255, 255, 255, 200};
constexpr int32_t kCircleSlices = 16;
// Sixteen slices of 22.5 degrees make the full 360, so this changes together with the slice count.
constexpr float kSliceDegrees = 22.5f;
constexpr float kPi = 3.14f;
// The normal attack's reach and width, and how far its marker is lifted (a unit's chest height).
constexpr float kNormalReach = 160.0f;
constexpr float kNormalWidth = 32.0f;
// About 20.8 pixels, taken off the screen row after projecting, so it raises the marker without
// moving it on the ground.
const float kNormalLift = std::sqrt(3.0f) * 12.0f;

eng::Vector2DF Project(float x, float y, float lift = 0.0f)
{
    const eng::Vector2DF screen = Projection::Ground(x, y);
    return {screen.X, screen.Y - lift};
}

// The projected corners of a ground rectangle of `length` along the direction and `width` across
// it, centred on (x, y): front +side, front -side, back -side, back +side.
void RectangleCorners(float x, float y, float facingX, float facingY, float length, float width, float lift,
                      eng::Vector2DF corners[4])
{
    const float alongX = facingX * length * 0.5f, alongY = facingY * length * 0.5f;
    // The side vector is the facing turned by a quarter. With facing (1, 0), length 160, width 32
    // and centre (80, 0), the corners are (160, 16), (160, -16), (0, -16) and (0, 16) before
    // projection.
    const float sideX = -facingY * width * 0.5f, sideY = facingX * width * 0.5f;
    corners[0] = Project(x + alongX + sideX, y + alongY + sideY, lift);
    corners[1] = Project(x + alongX - sideX, y + alongY - sideY, lift);
    corners[2] = Project(x - alongX - sideX, y - alongY - sideY, lift);
    corners[3] = Project(x - alongX + sideX, y - alongY + sideY, lift);
}

eng::Vector2DF Between(eng::Vector2DF from, eng::Vector2DF to, float share)
{
    return {from.X + (to.X - from.X) * share, from.Y + (to.Y - from.Y) * share};
}

}  // namespace

void FieldMarkers::Load()
{
    enabled_ = eng::LoadTexture2D(u"Image/Enabled.png");
    disabled_ = eng::LoadTexture2D(u"Image/Disabled.png");
    normal_ = eng::LoadTexture2D(u"Image/Marker/Attack_Normal.png");
    circle_ = eng::LoadTexture2D(u"Image/Marker/Attack_Circle.png");
    rectangle_ = eng::LoadTexture2D(u"Image/Marker/Attack_Rectangle1.png");
    band_ = eng::LoadTexture2D(u"Image/Marker/Attack_Rectangle2.png");
}

void FieldMarkers::Draw(eng::Layer2D& layer, KwM::Game::World& world, const KwM::Game::Player& heroine,
                        int32_t frame) const
{
    // The placement tile is drawn inside this call, so it stays visible even when a skill's shape
    // replaces the trap's range below.
    Placed shape = DrawPlacement(layer, world, heroine);
    const AimGuide skill = heroine.GetSkillSlotInfo();
    if (skill.shape != AimGuide::kNone) {
        float castX = heroine.x + heroine.facingX * skill.forwardDistance;
        float castZ = heroine.z + heroine.facingZ * skill.forwardDistance;
        // A skill cast over the edge starts on the edge's tile, so its range is shown from there.
        KwM::Game::Rules::KeepOnGrid(*world.GetStage(), castX, castZ);
        // The origin is the corrected cast point, but the direction is still the heroine's own
        // facing.
        shape = {skill, castX, castZ, heroine.facingX, heroine.facingZ};
    }
    // A quarter turn of the pictures every second.
    const float turn = static_cast<float>(frame) / 60.0f * 0.25f;
    if (shape.guide.shape == AimGuide::kCircle) {
        DrawCircle(layer, shape, turn);
    } else if (shape.guide.shape == AimGuide::kRectangle) {
        DrawRectangle(layer, shape, turn);
    } else if (heroine.AimedLastStep()) {
        DrawNormalAttack(layer, heroine, turn);
    }
}

// The tile of the selected trap slot's trap, and its range from there along the facing's axis.
FieldMarkers::Placed FieldMarkers::DrawPlacement(eng::Layer2D& layer, KwM::Game::World& world,
                                                 const KwM::Game::Player& heroine) const
{
    const KwM::Game::Trap* trap = heroine.placementPrototype.get();
    if (heroine.menuSlot < 1 || heroine.menuSlot > KwM::Game::World::kTrapSlots || trap == nullptr) {
        return {};
    }
    const RTS::Vector2 point{trap->x, trap->z};
    const eng::Vector2DF screen = Project(point.x, point.y);
    const bool allowed = world.CanPlaceTrap(*trap, point.x, point.y);
    // The picture is 128 by 64 and centred on the projected point, hence the offsets of half its
    // size.
    layer.DrawRectangleImmediate({screen.X - 64.0f, screen.Y - 32.0f, 128.0f, 64.0f}, kPreviewColor, {0, 0, 1, 1},
                                 allowed ? enabled_ : disabled_, AlphaBlend::Blend, kGroundEffectPriority);
    const RTS::Vector2 step = KwM::Game::TrapPlacement::TileStep(heroine.facingX, heroine.facingZ);
    // The step is in ground units, so dividing by a tile's 32 turns a step of (32, 0) into the
    // direction (1, 0), which the drawing methods multiply by distances and lengths.
    return {trap->GetPlacementShape(), point.x, point.y, step.x / kTileUnits, step.y / kTileUnits};
}

// Draws a fan of triangles around the projected centre. The rim is computed as a circle on the
// ground and projected afterwards, which flattens it on the screen. The turn is added, as radians,
// to the texture angle alone, so the picture rotates inside a fixed outline.
void FieldMarkers::DrawCircle(eng::Layer2D& layer, const Placed& shape, float turn) const
{
    const float centreX = shape.x + shape.facingX * shape.guide.centreDistance;
    const float centreY = shape.y + shape.facingY * shape.guide.centreDistance;
    const float radius = shape.guide.radius;
    const auto rim = [&](int32_t slice, eng::Vector2DF& position, eng::Vector2DF& uv) {
        const float angle = static_cast<float>(slice) * kSliceDegrees * kPi / 180.0f;
        position = Project(centreX + std::cos(angle) * radius, centreY + std::sin(angle) * radius);
        uv = {0.5f + 0.5f * std::cos(angle + turn), 0.5f + 0.5f * std::sin(angle + turn)};
    };
    eng::Vector2DF positions[3] = {Project(centreX, centreY)};
    eng::Vector2DF uvs[3] = {{0.5f, 0.5f}};
    // Seeds the last corner with rim point 0, because the loop starts by moving that corner into
    // the middle place; each triangle then shares an edge with the one before it.
    rim(0, positions[2], uvs[2]);
    for (int32_t slice = 0; slice < kCircleSlices; ++slice) {
        positions[1] = positions[2];
        uvs[1] = uvs[2];
        rim(slice + 1, positions[2], uvs[2]);
        layer.DrawTriangleImmediate(positions, eng::Color{}, uvs, circle_, AlphaBlend::Blend, kGroundEffectPriority);
    }
}

void FieldMarkers::DrawRectangle(eng::Layer2D& layer, const Placed& shape, float turn) const
{
    const AimGuide& guide = shape.guide;
    eng::Vector2DF corners[4];
    // The guide's distance leads from the origin to the rectangle's middle, so a distance of half
    // the length makes it begin right at the origin.
    RectangleCorners(shape.x + shape.facingX * guide.centreDistance, shape.y + shape.facingY * guide.centreDistance,
                     shape.facingX, shape.facingY, guide.length, guide.width, 0.0f, corners);
    const eng::Color colors[4] = {};  // white, as every colour starts
    const eng::Vector2DF uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    layer.DrawSpriteImmediate(corners, colors, uvs, rectangle_, AlphaBlend::Blend, kGroundEffectPriority);
    // The still picture and the running band share the same corners, so their edges match.
    DrawBand(layer, corners, turn, band_);
}

void FieldMarkers::DrawNormalAttack(eng::Layer2D& layer, const KwM::Game::Player& heroine, float turn) const
{
    const float half = kNormalReach * 0.5f;
    eng::Vector2DF corners[4];
    // Centring the rectangle half the reach ahead makes it start at the heroine and end 160 units
    // in front of her.
    RectangleCorners(heroine.x + heroine.facingX * half, heroine.z + heroine.facingZ * half, heroine.facingX,
                     heroine.facingZ, kNormalReach, kNormalWidth, kNormalLift, corners);
    DrawBand(layer, corners, turn, normal_);
}

// The picture runs forward along the facing: at a share s of the length from the front edge its
// second texture coordinate is the fraction of s + u, one full run every 4 seconds.
void FieldMarkers::DrawBand(eng::Layer2D& layer, const eng::Vector2DF corners[4], float turn,
                            const std::shared_ptr<eng::Texture2D>& texture)
{
    // For a turn of zero or more this stays from 0 up to but not including 1: frame 60 gives 0.25,
    // and frame 240 is back at 0.
    const float u = turn - std::trunc(turn);
    // The quad is cut where the picture wraps, so the texture coordinates stay within 0 to 1. With
    // u at 0.25 the cut lies a quarter of the length from the back: the front piece shows 0.25 to
    // 1 of the picture and the back piece 0 to 0.25, both at the same scale.
    const eng::Vector2DF split2 = Between(corners[2], corners[1], u);
    const eng::Vector2DF split3 = Between(corners[3], corners[0], u);
    const eng::Color colors[4] = {};  // white, as every colour starts
    const eng::Vector2DF front[4] = {corners[0], corners[1], split2, split3};
    const eng::Vector2DF frontUvs[4] = {{0, u}, {1, u}, {1, 1}, {0, 1}};
    layer.DrawSpriteImmediate(front, colors, frontUvs, texture, AlphaBlend::Blend, kGroundEffectPriority);
    // Starts at the cut with coordinate 0, where the front piece ended with 1. At u = 0 this piece
    // has no length and the front one shows the whole picture.
    const eng::Vector2DF back[4] = {split3, split2, corners[2], corners[3]};
    const eng::Vector2DF backUvs[4] = {{0, 0}, {1, 0}, {1, u}, {0, u}};
    layer.DrawSpriteImmediate(back, colors, backUvs, texture, AlphaBlend::Blend, kGroundEffectPriority);
}

}  // namespace Kw::Game
