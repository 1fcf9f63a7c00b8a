#include "engine/core/impl/FrameDamage.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/impl/FrameFingerprint.h"

namespace eng::core {

namespace {

constexpr uint64_t kLayerStart = 0x6c61796572ull;
// Beyond so many changed draws the whole picture is drawn again, as it would be in effect.
constexpr size_t kMostChanged = 64;
// A damage over half the picture is drawn as the whole picture, with no boxes to mind.
constexpr int64_t kMostArea = static_cast<int64_t>(kScreenWidth) * kScreenHeight / 2;

// The box in picture pixels that a draw covers, a pixel wider on each side for filtering; empty
// when it lies outside the picture.
RectI BoxOf(const DrawItem& item)
{
    float left = item.positions[0].X, right = left, top = item.positions[0].Y, bottom = top;
    for (int32_t i = 1; i < item.corners && i < 4; ++i) {
        left = std::min(left, item.positions[i].X);
        right = std::max(right, item.positions[i].X);
        top = std::min(top, item.positions[i].Y);
        bottom = std::max(bottom, item.positions[i].Y);
    }
    const int32_t x0 = std::clamp(static_cast<int32_t>(std::floor(left)) - 1, 0, kScreenWidth);
    const int32_t y0 = std::clamp(static_cast<int32_t>(std::floor(top)) - 1, 0, kScreenHeight);
    const int32_t x1 = std::clamp(static_cast<int32_t>(std::ceil(right)) + 1, 0, kScreenWidth);
    const int32_t y1 = std::clamp(static_cast<int32_t>(std::ceil(bottom)) + 1, 0, kScreenHeight);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Empty(const RectI& box)
{
    return box.Width <= 0 || box.Height <= 0;
}

bool Touch(const RectI& a, const RectI& b)
{
    return a.X <= b.X + b.Width && b.X <= a.X + a.Width && a.Y <= b.Y + b.Height && b.Y <= a.Y + a.Height;
}

RectI Around(const RectI& a, const RectI& b)
{
    const int32_t x0 = std::min(a.X, b.X), y0 = std::min(a.Y, b.Y);
    const int32_t x1 = std::max(a.X + a.Width, b.X + b.Width), y1 = std::max(a.Y + a.Height, b.Y + b.Height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The boxes joined where they touch, at most kMostBoxes of them; nothing when they cover so much
// that drawing the whole picture costs the same.
std::optional<std::vector<RectI>> Joined(std::vector<RectI> boxes)
{
    std::erase_if(boxes, Empty);
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < boxes.size() && !joined; ++i) {
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                if (Touch(boxes[i], boxes[j])) {
                    boxes[i] = Around(boxes[i], boxes[j]);
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                    break;
                }
            }
        }
    }
    if (boxes.size() > FrameDamage::kMostBoxes) {
        RectI all = boxes.front();
        for (const RectI& box : boxes) all = Around(all, box);
        boxes.assign(1, all);
    }
    int64_t area = 0;
    for (const RectI& box : boxes) area += static_cast<int64_t>(box.Width) * box.Height;
    if (area > kMostArea) return std::nullopt;
    return boxes;
}

}  // namespace

FrameDamage::Marks FrameDamage::MarksOf(const SceneFrame& frame)
{
    Marks marks;
    for (const LayerFrame& layer : frame.layers) {
        marks.push_back({FrameFingerprint::OfLayerView(layer) ^ kLayerStart, std::nullopt});
        for (const uint32_t index : layer.order) {
            const DrawItem& item = layer.items[index];
            // A text's or a material's pixels reach beyond its corners; a camera moves them.
            const bool placed =
                layer.cameras.empty() && item.kind != DrawRecord::Kind::Text && item.kind != DrawRecord::Kind::Material;
            marks.push_back(
                {FrameFingerprint::OfItem(layer, item), placed ? std::optional(BoxOf(item)) : std::nullopt});
        }
    }
    return marks;
}

// The draws of both frames are matched by their digests; those left over on either side are the
// damage, provided the matched ones are drawn in the same order, so that what lies over what is
// unchanged outside the boxes.
std::optional<std::vector<RectI>> FrameDamage::Changed(const Marks& before, const Marks& now)
{
    std::unordered_map<uint64_t, int32_t> unmatched;
    for (const Mark& mark : before) ++unmatched[mark.digest];
    std::vector<RectI> boxes;
    std::vector<uint64_t> keptNow;
    std::unordered_map<uint64_t, int32_t> kept;
    const auto changed = [&boxes](const Mark& mark) {
        if (!mark.box || boxes.size() >= kMostChanged) return false;
        boxes.push_back(*mark.box);
        return true;
    };
    for (const Mark& mark : now) {
        if (auto found = unmatched.find(mark.digest); found != unmatched.end() && found->second > 0) {
            --found->second;
            keptNow.push_back(mark.digest);
            ++kept[mark.digest];
        } else if (!changed(mark)) {
            return std::nullopt;
        }
    }
    size_t next = 0;
    for (const Mark& mark : before) {
        if (auto found = kept.find(mark.digest); found != kept.end() && found->second > 0) {
            --found->second;
            if (next >= keptNow.size() || keptNow[next++] != mark.digest) return std::nullopt;
        } else if (!changed(mark)) {
            return std::nullopt;
        }
    }
    return Joined(std::move(boxes));
}

std::optional<std::vector<RectI>> FrameDamage::Next(const SceneFrame& frame)
{
    Marks marks = MarksOf(frame);
    std::optional<std::vector<RectI>> boxes;
    if (drawn_) boxes = Changed(*drawn_, marks);
    drawn_ = std::move(marks);
    return boxes;
}

}  // namespace eng::core
