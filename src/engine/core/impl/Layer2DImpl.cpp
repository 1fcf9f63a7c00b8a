#include "engine/core/impl/Layer2DImpl.h"

#include <algorithm>

#include "engine/core/impl/Material2DImpl.h"

namespace eng::core {

void Layer2DImpl::EndMeasuringUpdateTime()
{
    updateSeconds_ = std::chrono::duration<float>(std::chrono::steady_clock::now() - updateStart_).count();
}

void Layer2DImpl::AddObject(Object2D* object)
{
    const auto* source = dynamic_cast<const DrawSource*>(object);
    if (source == nullptr) {
        return;
    }
    const bool present = std::any_of(objects_.begin(), objects_.end(), [&](const Entry& e) { return e.object.Get() == object; });
    if (!present) {
        objects_.push_back({Ref<Object2D>::Share(object), source});
    }
}

void Layer2DImpl::RemoveObject(Object2D* object)
{
    std::erase_if(objects_, [&](const Entry& e) { return e.object.Get() == object; });
}

void Layer2DImpl::DrawSpriteAdditionally(const Vector2DF positions[4], const Color colors[4], const Vector2DF uvs[4],
                                         Texture2D* texture, AlphaBlend blend, int32_t priority)
{
    DrawItem item;
    item.priority = priority;
    item.blend = blend;
    std::copy(positions, positions + 4, item.positions.begin());
    std::copy(colors, colors + 4, item.colors.begin());
    std::copy(uvs, uvs + 4, item.uvs.begin());
    item.texture = DataOf(texture);
    Immediate(std::move(item));
}

void Layer2DImpl::DrawSpriteWithMaterialAdditionally(const Vector2DF positions[4], const Color colors[4],
                                                     const Vector2DF uvs[4], Material2D* material, AlphaBlend blend,
                                                     int32_t priority)
{
    if (material == nullptr) {
        return;
    }
    DrawItem item;
    item.kind = DrawRecord::Kind::Material;
    item.priority = priority;
    item.blend = blend;
    std::copy(positions, positions + 4, item.positions.begin());
    std::copy(colors, colors + 4, item.colors.begin());
    std::copy(uvs, uvs + 4, item.uvs.begin());
    item.material = static_cast<Material2DImpl*>(material)->Snapshot();
    Immediate(std::move(item));
}

void Layer2DImpl::DrawTextAdditionally(Vector2DF position, Color color, Font* font, const std::u16string& text,
                                       WritingDirection direction, AlphaBlend blend, int32_t priority)
{
    if (font == nullptr || text.empty()) {
        return;
    }
    DrawItem item;
    item.kind = DrawRecord::Kind::Text;
    item.priority = priority;
    item.blend = blend;
    item.positions[0] = position;
    item.colors.fill(color);
    item.font = DataOf(font);
    item.text = text;
    item.direction = direction;
    item.transform = Affine::Place(position, {}, {1, 1}, 0);
    Immediate(std::move(item));
}

void Layer2DImpl::DrawRectangleAdditionally(RectF area, Color color, RectF uv, Texture2D* texture, AlphaBlend blend,
                                            int32_t priority)
{
    DrawRotatedRectangleAdditionally(area, color, {}, 0, uv, texture, blend, priority);
}

void Layer2DImpl::DrawRotatedRectangleAdditionally(RectF area, Color color, Vector2DF center, float degrees, RectF uv,
                                                   Texture2D* texture, AlphaBlend blend, int32_t priority)
{
    DrawItem item;
    item.priority = priority;
    item.blend = blend;
    const Affine place = Affine::Place({area.X + center.X, area.Y + center.Y}, center, {1, 1}, degrees);
    item.positions = Corners({0, 0, area.Width, area.Height}, place);
    item.colors.fill(color);
    item.uvs = UvCorners(uv);
    item.texture = DataOf(texture);
    Immediate(std::move(item));
}

void Layer2DImpl::DrawTriangleAdditionally(const Vector2DF positions[3], Color color, const Vector2DF uvs[3],
                                           Texture2D* texture, AlphaBlend blend, int32_t priority)
{
    DrawItem item;
    item.kind = DrawRecord::Kind::Triangle;
    item.corners = 3;
    item.priority = priority;
    item.blend = blend;
    std::copy(positions, positions + 3, item.positions.begin());
    item.colors.fill(color);
    std::copy(uvs, uvs + 3, item.uvs.begin());
    item.texture = DataOf(texture);
    Immediate(std::move(item));
}

void Layer2DImpl::Draw()
{
    frame_ = {};
    frame_.linearFilter = quality_;
    for (const auto& entry : objects_) {
        entry.source->AppendItems(frame_.items);
        RectI source, destination;
        if (entry.source->GetCamera(source, destination)) {
            frame_.cameras.emplace_back(source, destination);
        }
    }
    frame_.items.insert(frame_.items.end(), std::make_move_iterator(immediate_.begin()),
                        std::make_move_iterator(immediate_.end()));
    std::stable_sort(frame_.items.begin(), frame_.items.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.priority < b.priority; });
}

}  // namespace eng::core
