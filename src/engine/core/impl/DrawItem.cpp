/*
 * Gathers one layer's draws for a frame and works out the order to draw them in. Items stay small
 * by keeping only an index, `detail`, into the frame's texts or materials, so whatever moves items
 * between frames must shift those indexes too. Sort leaves the items where they are and fills
 * `order` with their indexes, which go stale once items are added.
 */
#include "engine/core/impl/DrawItem.h"

#include <algorithm>
#include <numeric>

namespace eng::core {

void LayerFrame::Clear()
{
    items.clear();
    textures.clear();
    texts.clear();
    materials.clear();
    order.clear();
    cameras.clear();
    keptAt.clear();
}

void LayerFrame::AddText(DrawItem item, TextDraw text)
{
    item.kind = DrawRecord::Kind::Text;
    // The index is taken before the push, so it names the slot the text is about to fill.
    item.detail = static_cast<uint32_t>(texts.size());
    texts.push_back(std::move(text));
    items.push_back(std::move(item));
}

void LayerFrame::AddMaterial(DrawItem item, std::shared_ptr<const MaterialState> material)
{
    item.kind = DrawRecord::Kind::Material;
    item.detail = static_cast<uint32_t>(materials.size());
    materials.push_back(std::move(material));
    items.push_back(std::move(item));
}

void LayerFrame::Append(LayerFrame& other, const std::vector<DrawItem>& kept)
{
    const auto textBase = static_cast<uint32_t>(texts.size());
    const auto materialBase = static_cast<uint32_t>(materials.size());
    if (textBase != 0 || materialBase != 0) {
        // Both lists of `other` go behind this frame's own, so its indexes move up: with 3 texts
        // already here, its text 0 becomes 3. Items in `kept` are copied unshifted.
        for (auto& item : other.items) {
            if (item.kind == DrawRecord::Kind::Text) {
                item.detail += textBase;
            } else if (item.kind == DrawRecord::Kind::Material) {
                item.detail += materialBase;
            }
        }
    }
    auto from = other.items.begin();
    // Copies the stretch before each kept position, then the kept quads: items A B C with `keptAt`
    // {1} give A, kept, B C. The positions must ascend and not exceed the item count.
    for (const size_t at : other.keptAt) {
        const auto to = other.items.begin() + static_cast<std::ptrdiff_t>(at);
        items.insert(items.end(), from, to);
        items.insert(items.end(), kept.begin(), kept.end());
        from = to;
    }
    items.insert(items.end(), from, other.items.end());
    std::move(other.textures.begin(), other.textures.end(), std::back_inserter(textures));
    std::move(other.texts.begin(), other.texts.end(), std::back_inserter(texts));
    std::move(other.materials.begin(), other.materials.end(), std::back_inserter(materials));
    other.Clear();
}

// Most layers draw at one priority or already in order. The others mostly draw at a few priorities
// (a field: the ground, then bars behind and in front, thousands of each), and are dealt to them in
// one pass, keeping each priority's draws in the order asked for; only a frame of many priorities
// sorts a key per draw, the priority above the index.
void LayerFrame::Sort()
{
    order.resize(items.size());
    const bool sorted = std::is_sorted(items.begin(), items.end(),
                                       [](const DrawItem& a, const DrawItem& b) { return a.priority < b.priority; });
    if (sorted) {
        std::iota(order.begin(), order.end(), 0u);
        return;
    }
    if (DealByPriority()) {
        return;
    }
    keys_.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        // Flipping the sign bit makes unsigned order match signed order: -1 becomes 0x7FFFFFFF,
        // just below 0 at 0x80000000. The index in the low half keeps equal priorities in the
        // order asked for, although std::sort is not stable.
        const auto priority = static_cast<uint32_t>(items[i].priority) ^ 0x80000000u;
        keys_[i] = (static_cast<uint64_t>(priority) << 32) | i;
    }
    std::sort(keys_.begin(), keys_.end());
    for (size_t i = 0; i < items.size(); ++i) {
        order[i] = static_cast<uint32_t>(keys_[i]);
    }
}

bool LayerFrame::DealByPriority()
{
    constexpr size_t kFewPriorities = 16;
    priorities_.clear();
    for (const DrawItem& item : items) {
        if (std::find(priorities_.begin(), priorities_.end(), item.priority) == priorities_.end()) {
            // A seventeenth priority gives up before `order` is touched.
            if (priorities_.size() == kFewPriorities) {
                return false;
            }
            priorities_.push_back(item.priority);
        }
    }
    std::sort(priorities_.begin(), priorities_.end());
    const auto rank = [this](int32_t priority) {
        return static_cast<size_t>(std::lower_bound(priorities_.begin(), priorities_.end(), priority) - priorities_.begin());
    };
    // Counts sit one place up, so the running sum turns next[r] into the first slot of rank r.
    // Priorities 5, 0, 5 give next = 0, 1, 3 and the order 1, 0, 2.
    std::array<uint32_t, kFewPriorities + 1> next{};
    for (const DrawItem& item : items) {
        ++next[rank(item.priority) + 1];
    }
    std::partial_sum(next.begin(), next.end(), next.begin());
    for (size_t i = 0; i < items.size(); ++i) {
        order[next[rank(items[i].priority)]++] = static_cast<uint32_t>(i);
    }
    return true;
}

}  // namespace eng::core
