// The desktop's icon of the game: one isometric field tile with a tower on it, drawn like the other
// demo pictures. It is not game data: it goes beside the packages, for the install rules to pick up.
#include <cmath>
#include <cstdlib>

#include "AssetSources.h"
#include "AssetSteps.h"

namespace DemoData {

namespace {

using eng::core::Color;
using eng::core::TextureData;

constexpr int kSize = 128;

// The tile: a diamond twice as wide as high in the lower half, with a darker rim.
Color TileAt(int x, int y)
{
    const float dx = std::abs(x - kSize / 2 + 0.5f) / (kSize / 2.0f);
    const float dy = std::abs(y - kSize * 0.68f) / (kSize * 0.28f);
    const float d = dx + dy;
    if (d > 1.0f) return {0, 0, 0, 0};
    return d > 0.9f ? Color{40, 90, 40, 255} : Color{96, 176, 88, 255};
}

// The tower: a stone column with a red roof, standing on the tile's middle.
Color TowerAt(int x, int y, Color under)
{
    const int left = kSize * 40 / 100, right = kSize * 60 / 100;
    if (x >= left && x < right && y >= kSize * 28 / 100 && y < kSize * 70 / 100) {
        const bool rim = x == left || x == right - 1;
        return rim ? Color{70, 70, 80, 255} : Color{170, 170, 185, 255};
    }
    const int roofTop = kSize * 10 / 100, roofBottom = kSize * 28 / 100;
    if (y >= roofTop && y < roofBottom) {
        const float half = (kSize * 14 / 100.0f) * (y - roofTop) / (roofBottom - roofTop);
        if (std::abs(x - kSize / 2 + 0.5f) <= half) return {200, 50, 50, 255};
    }
    return under;
}

}  // namespace

bool WriteDesktopIcon(const Context& context)
{
    TextureData icon(kSize, kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            PutPixel(icon, x, y, TowerAt(x, y, TileAt(x, y)));
        }
    }
    return WriteFileBytes(context.gameDir / "isodefence.png", eng::core::EncodePng(icon));
}

}  // namespace DemoData
