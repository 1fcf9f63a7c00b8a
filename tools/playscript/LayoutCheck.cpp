#include "LayoutCheck.h"

#include <algorithm>
#include <cstdio>

#include "rts/TextConversion.h"

namespace PlayScript {

namespace {

using eng::core::DrawRecord;

// Half a pixel either way is rounding, not a fault.
constexpr float kSlack = 0.5f;
// Glyph boxes of neighbouring lines may touch; an overlap must be larger than this both ways.
constexpr float kOverlapSlack = 1.0f;

struct Box {
    float left, top, right, bottom;

    bool Contains(const Box& inner) const
    {
        return inner.left >= left - kSlack && inner.top >= top - kSlack && inner.right <= right + kSlack &&
               inner.bottom <= bottom + kSlack;
    }
    bool HasPoint(float x, float y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool Overlaps(const Box& other) const
    {
        return std::min(right, other.right) - std::max(left, other.left) > kOverlapSlack &&
               std::min(bottom, other.bottom) - std::max(top, other.top) > kOverlapSlack;
    }
    bool operator==(const Box&) const = default;
};

Box BoxOf(const DrawRecord& draw)
{
    Box box{draw.positions[0].X, draw.positions[0].Y, draw.positions[0].X, draw.positions[0].Y};
    for (const auto& corner : draw.positions) {
        box.left = std::min(box.left, corner.X);
        box.top = std::min(box.top, corner.Y);
        box.right = std::max(box.right, corner.X);
        box.bottom = std::max(box.bottom, corner.Y);
    }
    return box;
}

bool Visible(const DrawRecord& draw)
{
    return std::any_of(draw.colors.begin(), draw.colors.end(), [](const auto& color) { return color.A != 0; });
}

bool IsShownText(const DrawRecord& draw)
{
    return draw.kind == DrawRecord::Kind::Text && !draw.text.empty() && Visible(draw) && BoxOf(draw).right > BoxOf(draw).left;
}

std::string Describe(const DrawRecord& draw)
{
    const Box box = BoxOf(draw);
    char place[96];
    std::snprintf(place, sizeof place, " at (%.0f, %.0f)-(%.0f, %.0f)", box.left, box.top, box.right, box.bottom);
    return "\"" + RTS::Utf16ToUtf8String(draw.text) + "\"" + place;
}

// The picture a text starts on: the last visible quad of its layer drawn before it under the top
// left of its first character; none when it starts on the bare screen.
const DrawRecord* PanelOf(const std::vector<DrawRecord>& draws, size_t textIndex)
{
    const Box text = BoxOf(draws[textIndex]);
    for (size_t i = textIndex; i-- > 0;) {
        const DrawRecord& draw = draws[i];
        if (draw.layer != draws[textIndex].layer) {
            break;
        }
        if (draw.kind == DrawRecord::Kind::Sprite && Visible(draw) && BoxOf(draw).HasPoint(text.left + 1, text.top + 1)) {
            return &draw;
        }
    }
    return nullptr;
}

}  // namespace

std::vector<std::string> LayoutProblems(const std::vector<DrawRecord>& draws, float width, float height)
{
    std::vector<std::string> problems;
    const Box screen{0, 0, width, height};
    for (size_t i = 0; i < draws.size(); ++i) {
        if (!IsShownText(draws[i])) {
            continue;
        }
        const Box box = BoxOf(draws[i]);
        if (!screen.Contains(box)) {
            problems.push_back(Describe(draws[i]) + " is cut by the screen's edge");
        } else if (const DrawRecord* panel = PanelOf(draws, i); panel != nullptr && !BoxOf(*panel).Contains(box)) {
            const Box frame = BoxOf(*panel);
            char place[96];
            std::snprintf(place, sizeof place, " (%.0f, %.0f)-(%.0f, %.0f)", frame.left, frame.top, frame.right, frame.bottom);
            problems.push_back(Describe(draws[i]) + " runs out of its panel " + panel->texture + place);
        }
        for (size_t j = i + 1; j < draws.size(); ++j) {
            if (!IsShownText(draws[j]) || !box.Overlaps(BoxOf(draws[j]))) {
                continue;
            }
            // A text drawn twice in one place (a shadow, an outline) is one text.
            if (draws[j].text == draws[i].text && BoxOf(draws[j]) == box) {
                continue;
            }
            problems.push_back(Describe(draws[i]) + " and " + Describe(draws[j]) + " overlap");
        }
    }
    return problems;
}

}  // namespace PlayScript
