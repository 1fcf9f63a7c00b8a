/*
 * Judges a tutorial marker by geometry alone: the centre of its drawn bounds must lie within the
 * bounds of a draw that matches the widget's words. MarkerMisplaced finds the marker, then tests
 * the frame's draws through IsWidget, stopping at the first that holds the centre. The places of
 * those that miss are gathered for the message.
 */
#include "MarkerCheck.h"

#include <algorithm>
#include <cmath>

#include "LayoutCheck.h"
#include "base/TextConversion.h"
#include "battle/Minimap.h"

namespace PlayScript {

namespace {

using eng::core::DrawRecord;

float CentreX(const DrawnBounds& bounds)
{
    return (bounds.left + bounds.right) / 2;
}
float CentreY(const DrawnBounds& bounds)
{
    return (bounds.top + bounds.bottom) / 2;
}
bool Has(const DrawnBounds& bounds, float x, float y)
{
    // Edges count as inside, so a centre exactly on a widget's border passes.
    return x >= bounds.left && x <= bounds.right && y >= bounds.top && y <= bounds.bottom;
}

// The minimap is drawn from a texture of its own making, which has no path: it is the picture
// centred where the minimap stands.
bool IsMinimap(const DrawRecord& draw)
{
    const DrawnBounds bounds = BoundsOf(draw);
    return draw.kind == DrawRecord::Kind::Sprite && draw.texture.empty() &&
           std::abs(CentreX(bounds) - Kw::Game::Minimap::kCentreX) < 1.0f &&
           std::abs(CentreY(bounds) - Kw::Game::Minimap::kCentreY) < 1.0f;
}

// The first word picks the kind of match; except for "minimap", widget[1] is read unchecked, so
// the caller must supply it. A first word other than "minimap" or "text" is matched as a picture
// path.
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
    const auto marker = std::find_if(draws.begin(), draws.end(),
                                     [](const DrawRecord& draw) { return draw.texture == kTutorialMarkerPicture; });
    if (marker == draws.end()) {
        return "no tutorial marker is drawn";
    }
    const DrawnBounds ring = BoundsOf(*marker);
    std::string places;
    for (const DrawRecord& draw : draws) {
        if (!IsWidget(draw, widget)) {
            continue;
        }
        const DrawnBounds bounds = BoundsOf(draw);
        // One match is enough when a widget is drawn several times: a ring (100, 100)-(140, 140)
        // has its centre at (120, 120), which a draw (110, 90)-(130, 130) holds, whatever the
        // others do.
        if (Has(bounds, CentreX(ring), CentreY(ring))) {
            return {};
        }
        places += (places.empty() ? "" : ", ") + PlaceOf(bounds);
    }
    if (places.empty()) {
        return "no such widget is drawn";
    }
    return "the marker " + PlaceOf(ring) + " is centred off the widget at " + places;
}

}  // namespace PlayScript
