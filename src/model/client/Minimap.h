#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace KwM::Game {

class World;

// The picture behind the battle's minimap: the stage's open ground and obstacles, with a dot for
// every heroine and enemy, and the transforms from field positions to minimap pixels and to the
// turned minimap on screen. The picture is repainted every sixth step from a kept copy of the
// terrain; in between only the marker lists are rebuilt.
class Minimap {
public:
    struct Point {
        float x = 0.0f;
        float y = 0.0f;
    };
    struct Tile {
        int32_t x = 0;
        int32_t y = 0;
    };
    using Colour = std::array<uint8_t, 4>;  // red, green, blue, alpha

    static constexpr int32_t kRepaintSteps = 6;

    virtual ~Minimap() = default;

    // Paints the terrain of the world's stage into a width x height picture and notes the
    // entrance centres. A stage without tiles leaves the picture transparent.
    void BuildGrid(World& world, int32_t width, int32_t height);
    // One client step: rebuilds the markers and, every sixth step from the first, repaints them.
    void UpdateMarkers();

    // The pixel point of a ground point (x, z); a width or height of 0 means the picture's own.
    Point ToPixel(float x, float z, float width = 0.0f, float height = 0.0f) const;
    // The screen point of a ground point on the minimap turned by the rotation, whose centre is at
    // (originX, originY) on screen.
    Point ToScreen(float originX, float originY, float x, float z, float width = 0.0f, float height = 0.0f) const;

    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    // Row by row, four bytes a pixel.
    const std::vector<uint8_t>& GetPicture() const { return picture_; }
    Colour GetPixel(int32_t x, int32_t y) const;
    // The stage tile a pixel shows.
    Tile GetPixelTile(int32_t x, int32_t y) const { return pixelTiles_[Offset(x, y)]; }
    const std::vector<Point>& GetEntranceCentres() const { return entranceCentres_; }
    const std::vector<Point>& GetHeroineMarkers() const { return heroines_; }
    const std::vector<Point>& GetHostileMarkers() const { return hostiles_; }
    const std::vector<Point>& GetTrapSummonedMarkers() const { return trapSummoned_; }
    const std::vector<Point>& GetOtherMarkers() const { return others_; }
    float GetRotation() const { return rotation_; }

private:
    std::size_t Offset(int32_t x, int32_t y) const { return static_cast<size_t>(y) * width_ + x; }
    void MapPixelsToTiles();
    void PaintTerrain();
    void CollectMarkers();
    void PaintMarkers(const std::vector<Point>& markers, const Colour& colour);
    void SetPixel(int32_t x, int32_t y, const Colour& colour);

    World* world_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t stageWidth_ = 0;
    int32_t stageHeight_ = 0;
    std::vector<uint8_t> picture_;
    std::vector<uint8_t> basePicture_;
    std::vector<Tile> pixelTiles_;
    std::vector<Point> heroines_, hostiles_, trapSummoned_, others_;
    std::vector<Point> entranceCentres_;
    // A little below the float nearest a quarter turn; the minimap view turns its picture by it.
    float rotation_ = std::bit_cast<float>(0x3F490FD8u);
    int32_t stepCount_ = 0;
};

}  // namespace KwM::Game
