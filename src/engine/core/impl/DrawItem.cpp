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
}

void LayerFrame::AddText(DrawItem item, TextDraw text)
{
    item.kind = DrawRecord::Kind::Text;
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

void LayerFrame::Append(LayerFrame& other)
{
    const auto textBase = static_cast<uint32_t>(texts.size());
    const auto materialBase = static_cast<uint32_t>(materials.size());
    if (textBase != 0 || materialBase != 0) {
        for (auto& item : other.items) {
            if (item.kind == DrawRecord::Kind::Text) {
                item.detail += textBase;
            } else if (item.kind == DrawRecord::Kind::Material) {
                item.detail += materialBase;
            }
        }
    }
    items.insert(items.end(), other.items.begin(), other.items.end());
    std::move(other.textures.begin(), other.textures.end(), std::back_inserter(textures));
    std::move(other.texts.begin(), other.texts.end(), std::back_inserter(texts));
    std::move(other.materials.begin(), other.materials.end(), std::back_inserter(materials));
    other.Clear();
}

// Most layers draw at one priority or already in order; the others sort a key per draw, the
// priority above the index, which keeps equal priorities in the order they were asked for.
void LayerFrame::Sort()
{
    order.resize(items.size());
    const bool sorted = std::is_sorted(items.begin(), items.end(),
                                       [](const DrawItem& a, const DrawItem& b) { return a.priority < b.priority; });
    if (sorted) {
        std::iota(order.begin(), order.end(), 0u);
        return;
    }
    keys_.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const auto priority = static_cast<uint32_t>(items[i].priority) ^ 0x80000000u;
        keys_[i] = (static_cast<uint64_t>(priority) << 32) | i;
    }
    std::sort(keys_.begin(), keys_.end());
    for (size_t i = 0; i < items.size(); ++i) {
        order[i] = static_cast<uint32_t>(keys_[i]);
    }
}

}  // namespace eng::core
