/*
 * Draws the minimap in two layers: terrain painted once by BuildGrid, and unit dots painted over a
 * fresh copy of it. BuildGrid has to run before UpdateMarkers, which reads the fields through the
 * world pointer stored there. Terrain goes from pixel to tile, so that each pixel gets a tile,
 * while markers go from field position to pixel through ToPixel. ToScreen builds on ToPixel and
 * adds the rotation, which the picture itself does not contain.
 */
#include "model/client/Minimap.h"

#include <algorithm>
#include <cmath>

#include "model/client/Enemy.h"
#include "model/client/World.h"

namespace KwM::Game {
namespace {

constexpr Minimap::Colour kOpenGround{100, 100, 100, 200};
constexpr Minimap::Colour kObstacle{100, 100, 100, 100};
constexpr Minimap::Colour kHostile{255, 0, 0, 255};
constexpr Minimap::Colour kOther{0, 0, 255, 255};
constexpr Minimap::Colour kTrapSummoned{255, 255, 0, 255};
constexpr Minimap::Colour kHeroine{255, 255, 255, 255};
// One tile is 32 field units wide.
constexpr float kUnitsToTiles = 0.03125f;

const Minimap::Colour* TerrainColour(uint8_t tileType)
{
    switch (tileType) {
    case Common::StageCell::kGround: return &kOpenGround;
    case Common::StageCell::kObstacle: return &kObstacle;
    default: return nullptr;  // transparent
    }
}

// The tile a pixel shows along one axis: the longer side of the stage fills the picture, the
// shorter one is centred with clamped margins.
int32_t PixelToTile(int32_t pixel, int32_t pixels, int32_t tiles, int32_t side)
{
    // For 10 tiles on a side of 20 and 100 pixels, pixel 50 gives -5 + 10 = tile 5. Pixel 10 gives
    // -3 and pixel 90 gives 13, which the clamp turns into the edge tiles 0 and 9.
    const float tile = static_cast<float>(-((side - tiles) / 2)) + static_cast<float>(pixel) / pixels * side;
    return std::clamp(static_cast<int32_t>(tile), 0, tiles - 1);
}

}  // namespace

void Minimap::BuildGrid(World& world, int32_t width, int32_t height)
{
    // Only a plain pointer is kept and no reference is taken, so the world must outlive its use
    // here.
    world_ = &world;
    // A negative size becomes 0, because it would turn into a huge pixel count once cast to
    // size_t.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    const Common::Stage& stage = *world.GetStage();
    stageWidth_ = stage.gridWidth;
    stageHeight_ = stage.gridHeight;
    const size_t pixels = static_cast<size_t>(width_) * static_cast<size_t>(height_);
    picture_.assign(pixels * 4, 0);
    pixelTiles_.assign(pixels, Tile{});
    // PixelToTile needs at least one tile on each axis, since its clamp would otherwise have an
    // upper bound of -1.
    if (stageWidth_ > 0 && stageHeight_ > 0) {
        MapPixelsToTiles();
        PaintTerrain();
    }
    // Kept without dots; UpdateMarkers copies it back to wipe the dots of the last repaint.
    basePicture_ = picture_;
    entranceCentres_.clear();
    for (int32_t i = 0; i < static_cast<int32_t>(world.entrances.size()); ++i) {
        const Common::StageRect& entrance = world.GetEntrance(i);
        entranceCentres_.push_back({entrance.x + entrance.width * 0.5f, entrance.y + entrance.height * 0.5f});
    }
}

void Minimap::MapPixelsToTiles()
{
    const int32_t side = std::max(stageWidth_, stageHeight_);
    for (int32_t y = 0; y < height_; ++y) {
        const int32_t tileY = PixelToTile(y, height_, stageHeight_, side);
        for (int32_t x = 0; x < width_; ++x) {
            pixelTiles_[Offset(x, y)] = {PixelToTile(x, width_, stageWidth_, side), tileY};
        }
    }
}

void Minimap::PaintTerrain()
{
    const Common::Stage& stage = *world_->GetStage();
    for (int32_t y = 0; y < height_; ++y) {
        for (int32_t x = 0; x < width_; ++x) {
            const Tile tile = pixelTiles_[Offset(x, y)];
            // A tile type without a colour leaves the pixel at the zeros BuildGrid filled in, so
            // it stays transparent.
            if (const Colour* colour = TerrainColour(stage.GetCell(tile.x, tile.y).type)) SetPixel(x, y, *colour);
        }
    }
}

void Minimap::UpdateMarkers()
{
    CollectMarkers();
    if (stepCount_ % kRepaintSteps == 0) {
        picture_ = basePicture_;
        // Later lists paint over earlier ones: heroines stay visible in a crowd.
        PaintMarkers(hostiles_, kHostile);
        PaintMarkers(others_, kOther);
        PaintMarkers(trapSummoned_, kTrapSummoned);
        PaintMarkers(heroines_, kHeroine);
    }
    ++stepCount_;
}

void Minimap::CollectMarkers()
{
    heroines_.clear();
    hostiles_.clear();
    trapSummoned_.clear();
    others_.clear();
    // Field numbers are tried from 0 until GetField returns null, and the units of all these
    // fields share one set of lists.
    for (int32_t number = 0; const World::Field* field = world_->GetField(number); ++number) {
        for (const ReferencePtr<Object>& heroine : field->Group(kObjectHeroine)) {
            if (heroine) heroines_.push_back(ToPixel(heroine->x, heroine->z));
        }
        for (const ReferencePtr<Object>& object : field->Group(kObjectEnemy)) {
            if (!object) continue;
            const auto& enemy = static_cast<const Enemy&>(*object);
            // Being summoned by a trap counts before the side, so such an enemy gets the trap
            // colour even when it is hostile.
            auto& markers = enemy.trapSummoned ? trapSummoned_ : enemy.IsHostile() ? hostiles_ : others_;
            markers.push_back(ToPixel(enemy.x, enemy.z));
        }
    }
}

void Minimap::PaintMarkers(const std::vector<Point>& markers, const Colour& colour)
{
    for (const Point& marker : markers) {
        const auto centreX = static_cast<int32_t>(marker.x);
        const auto centreY = static_cast<int32_t>(marker.y);
        for (int32_t y = centreY - 1; y <= centreY + 1; ++y) {
            for (int32_t x = centreX - 1; x <= centreX + 1; ++x) {
                // ToPixel does not clamp, so a dot may lie partly or wholly outside. Checked pixel
                // by pixel, a dot centred on (0, 0) still paints four of its nine pixels.
                if (x >= 0 && x < width_ && y >= 0 && y < height_) SetPixel(x, y, colour);
            }
        }
    }
}

void Minimap::SetPixel(int32_t x, int32_t y, const Colour& colour)
{
    // Replaces all four bytes, alpha included; nothing is blended with the colour below.
    std::copy(colour.begin(), colour.end(), picture_.begin() + static_cast<ptrdiff_t>(Offset(x, y) * 4));
}

Minimap::Colour Minimap::GetPixel(int32_t x, int32_t y) const
{
    Colour colour;
    std::copy_n(picture_.begin() + static_cast<ptrdiff_t>(Offset(x, y) * 4), 4, colour.begin());
    return colour;
}

Minimap::Point Minimap::ToPixel(float x, float z, float width, float height) const
{
    if (width == 0.0f) width = static_cast<float>(width_);
    if (height == 0.0f) height = static_cast<float>(height_);
    const auto side = static_cast<float>(std::max(stageWidth_, stageHeight_));
    // Before a stage with tiles is built the side is 0, and the division below would fail.
    if (side == 0.0f) return {};
    // On a 20 x 10 stage with a 200 x 200 picture, the point (320, 160) is tile (10, 5). The
    // margins are 0 and 5 tiles, so both axes give 10 / 20 * 200 = 100, the middle of the picture.
    return {((side - stageWidth_) * 0.5f + x * kUnitsToTiles) / side * width,
            ((side - stageHeight_) * 0.5f + z * kUnitsToTiles) / side * height};
}

Minimap::Point Minimap::ToScreen(float originX, float originY, float x, float z, float width, float height) const
{
    if (width == 0.0f) width = static_cast<float>(width_);
    if (height == 0.0f) height = static_cast<float>(height_);
    const Point pixel = ToPixel(x, z, width, height);
    // The offset is taken from the centre before turning, so the middle of the map lands on the
    // origin at any angle.
    const float qx = pixel.x - width * 0.5f;
    const float qy = pixel.y - height * 0.5f;
    const float cosine = std::cos(rotation_);
    const float sine = std::sin(rotation_);
    return {originX + cosine * qx - sine * qy, originY + cosine * qy + sine * qx};
}

}  // namespace KwM::Game
