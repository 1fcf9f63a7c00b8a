#include "MarkerCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/TextConversion.h"
#include "battle/Minimap.h"

namespace PlayScript {

namespace {

using eng::core::DrawRecord;

constexpr const char* kMarkerPicture = "UI/Battle/UIMarker.png";

struct Area {
    float left, top, right, bottom;

    float CentreX() const { return (left + right) / 2; }
    float CentreY() const { return (top + bottom) / 2; }
    bool Has(float x, float y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

Area AreaOf(const DrawRecord& draw)
{
    Area area{draw.positions[0].X, draw.positions[0].Y, draw.positions[0].X, draw.positions[0].Y};
    for (const auto& corner : draw.positions) {
        area = {std::min(area.left, corner.X), std::min(area.top, corner.Y), std::max(area.right, corner.X),
                std::max(area.bottom, corner.Y)};
    }
    return area;
}

std::string Place(const Area& area)
{
    char place[96];
    std::snprintf(place, sizeof place, "(%.0f, %.0f)-(%.0f, %.0f)", area.left, area.top, area.right, area.bottom);
    return place;
}

// The minimap is drawn from a texture of its own making, which has no path: it is the picture
// centred where the minimap stands.
bool IsMinimap(const DrawRecord& draw)
{
    const Area area = AreaOf(draw);
    return draw.kind == DrawRecord::Kind::Sprite && draw.texture.empty() &&
           std::abs(area.CentreX() - Kw::Game::Minimap::kCentreX) < 1.0f &&
           std::abs(area.CentreY() - Kw::Game::Minimap::kCentreY) < 1.0f;
}

bool IsWidget(const DrawRecord& draw, const std::vector<std::string>& widget)
{
    if (widget[0] == "minimap") {
        return IsMinimap(draw);
    }
    if (widget[0] == "text") {
        return draw.kind == DrawRecord::Kind::Text && RTS::Utf16ToUtf8String(draw.text) == widget[1];
    }
    return draw.kind != DrawRecord::Kind::Text && draw.texture == widget[1];
}

}  // namespace

std::string MarkerMisplaced(const std::vector<DrawRecord>& draws, const std::vector<std::string>& widget)
{
    const auto marker =
        std::find_if(draws.begin(), draws.end(), [](const DrawRecord& draw) { return draw.texture == kMarkerPicture; });
    if (marker == draws.end()) {
        return "no tutorial marker is drawn";
    }
    const Area ring = AreaOf(*marker);
    std::string places;
    for (const DrawRecord& draw : draws) {
        if (!IsWidget(draw, widget)) {
            continue;
        }
        const Area area = AreaOf(draw);
        if (area.Has(ring.CentreX(), ring.CentreY())) {
            return {};
        }
        places += (places.empty() ? "" : ", ") + Place(area);
    }
    if (places.empty()) {
        return "no such widget is drawn";
    }
    return "the marker " + Place(ring) + " is centred off the widget at " + places;
}

}  // namespace PlayScript
