/*
 * Collects one layer's drawing and builds it into a frame that the scene takes. Objects stay
 * registered from frame to frame, while the direct draw calls fill immediate_, which EndDrawing
 * empties. Draw gathers the objects' items, the immediate ones and the retained quads in frame_
 * and sorts them, then ExchangeFrame swaps that frame out. Direct draws must therefore come before
 * Draw, and EndDrawing after it, or they miss the frame.
 */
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
    // The two types meet only in the concrete class, so the cast goes through the real type; a
    // null object fails it too and is ignored.
    const auto* source = dynamic_cast<const DrawSource*>(object);
    if (source == nullptr) {
        return;
    }
    // Adding an object again changes nothing: emplace fails and it keeps its first place. The
    // index is taken before the push, so it is the new entry's own.
    if (positions_.emplace(object, objects_.size()).second) {
        objects_.push_back({Ref<Object2D>::Share(object), source});
    }
}

void Layer2DImpl::RemoveObject(Object2D* object)
{
    const auto found = positions_.find(object);
    if (found == positions_.end()) {
        return;
    }
    // Emptying the slot instead of erasing it keeps the indexes stored for later objects right.
    objects_[found->second] = {};
    positions_.erase(found);
    // Holes must outnumber live objects by more than 32: with 10 left, compaction starts at 53
    // slots.
    if (objects_.size() > 2 * positions_.size() + 32) {
        Compact();
    }
}

void Layer2DImpl::Compact()
{
    std::erase_if(objects_, [](const Entry& entry) { return !entry.object; });
    for (size_t i = 0; i < objects_.size(); ++i) {
        // Every entry left already has its key, so this only corrects indexes.
        positions_[objects_[i].object.Get()] = i;
    }
}

void Layer2DImpl::DrawSpriteAdditionally(const Vector2DF positions[4], const Color colors[4], const Vector2DF uvs[4],
                                         Texture2D* texture, AlphaBlend blend, int32_t priority)
{
    // Built whole in place: the most frequent draw (a field's grid and bars are thousands a frame).
    immediate_.items.push_back({{positions[0], positions[1], positions[2], positions[3]},
                                {uvs[0], uvs[1], uvs[2], uvs[3]},
                                {colors[0], colors[1], colors[2], colors[3]},
                                immediate_.Keep(DataOf(texture)),
                                priority,
                                DrawRecord::Kind::Sprite,
                                blend});
}

// Four positions and colours belong to each sprite, so a count of 3 reads 12 of each; the four uvs
// serve them all.
void Layer2DImpl::DrawSpritesAdditionally(const Vector2DF* positions, const Color* colors, int32_t count,
                                          const Vector2DF uvs[4], Texture2D* texture, AlphaBlend blend, int32_t priority)
{
    AppendSprites(immediate_, positions, colors, count, uvs, texture, blend, priority);
}

void Layer2DImpl::RetainSprites(const Vector2DF* positions, const Color* colors, int32_t count, const Vector2DF uvs[4],
                                Texture2D* texture, AlphaBlend blend, int32_t priority)
{
    // Clearing first means that a count of zero or less leaves nothing retained.
    retained_.Clear();
    AppendSprites(retained_, positions, colors, count, uvs, texture, blend, priority);
    retained_.items.shrink_to_fit();
}

// Only their place is noted: they are copied once, when the frame is built.
void Layer2DImpl::DrawRetainedSpritesAdditionally()
{
    // The quads hold plain texture pointers, so the immediate frame has to keep the textures as
    // well.
    for (const auto& texture : retained_.textures) {
        immediate_.Keep(texture);
    }
    // With five items already asked for, 5 is noted, and the quads belong after those five.
    immediate_.keptAt.push_back(immediate_.items.size());
}

void Layer2DImpl::AppendSprites(LayerFrame& frame, const Vector2DF* positions, const Color* colors, int32_t count,
                                const Vector2DF uvs[4], Texture2D* texture, AlphaBlend blend, int32_t priority)
{
    if (count <= 0) {
        return;
    }
    TextureData* data = frame.Keep(DataOf(texture));
    auto& items = frame.items;
    items.reserve(items.size() + static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i, positions += 4, colors += 4) {
        items.push_back({{positions[0], positions[1], positions[2], positions[3]},
                         {uvs[0], uvs[1], uvs[2], uvs[3]},
                         {colors[0], colors[1], colors[2], colors[3]},
                         data,
                         priority,
                         DrawRecord::Kind::Sprite,
                         blend});
    }
}

void Layer2DImpl::DrawSpriteWithMaterialAdditionally(const Vector2DF positions[4], const Color colors[4],
                                                     const Vector2DF uvs[4], Material2D* material, AlphaBlend blend,
                                                     int32_t priority)
{
    if (material == nullptr) {
        return;
    }
    DrawItem item;
    item.priority = priority;
    item.blend = blend;
    std::copy(positions, positions + 4, item.positions.begin());
    std::copy(colors, colors + 4, item.colors.begin());
    std::copy(uvs, uvs + 4, item.uvs.begin());
    // The snapshot shares the state; a later setter on the material then changes a copy, and this
    // draw keeps its inputs.
    immediate_.AddMaterial(std::move(item), static_cast<Material2DImpl*>(material)->Snapshot());
}

void Layer2DImpl::DrawTextAdditionally(Vector2DF position, Color color, Font* font, const std::u16string& text,
                                       WritingDirection direction, AlphaBlend blend, int32_t priority)
{
    if (font == nullptr || text.empty()) {
        return;
    }
    DrawItem item;
    item.priority = priority;
    item.blend = blend;
    item.positions[0] = position;
    item.colors.fill(color);
    // The 0 is the line spacing; with unit scale and no turn, only `position` places the text.
    immediate_.AddText(std::move(item), {DataOf(font), text, direction, 0, Affine::Place(position, {}, {1, 1}, 0)});
}

void Layer2DImpl::DrawRectangleAdditionally(RectF area, Color color, RectF uv, Texture2D* texture, AlphaBlend blend,
                                            int32_t priority)
{
    DrawRotatedRectangleAdditionally(area, color, {}, 0, uv, texture, blend, priority);
}

void Layer2DImpl::DrawRotatedRectangleAdditionally(RectF area, Color color, Vector2DF center, float degrees, RectF uv,
                                                   Texture2D* texture, AlphaBlend blend, int32_t priority)
{
    DrawItem& item = Immediate();
    item.priority = priority;
    item.blend = blend;
    // `center` counts from the area's corner: an area at (100, 50) with centre (20, 10) turns
    // about (120, 60).
    const Affine place = Affine::Place({area.X + center.X, area.Y + center.Y}, center, {1, 1}, degrees);
    item.positions = Corners({0, 0, area.Width, area.Height}, place);
    item.colors.fill(color);
    item.uvs = UvCorners(uv);
    item.texture = immediate_.Keep(DataOf(texture));
}

void Layer2DImpl::DrawTriangleAdditionally(const Vector2DF positions[3], Color color, const Vector2DF uvs[3],
                                           Texture2D* texture, AlphaBlend blend, int32_t priority)
{
    DrawItem& item = Immediate();
    item.kind = DrawRecord::Kind::Triangle;
    item.corners = 3;
    item.priority = priority;
    item.blend = blend;
    std::copy(positions, positions + 3, item.positions.begin());
    item.colors.fill(color);
    std::copy(uvs, uvs + 3, item.uvs.begin());
    item.texture = immediate_.Keep(DataOf(texture));
}

void Layer2DImpl::Draw()
{
    frame_.Clear();
    frame_.linearFilter = quality_;
    for (const auto& entry : objects_) {
        if (!entry.object) {
            continue;
        }
        entry.source->AppendItems(frame_);
        RectI source, destination;
        if (entry.source->GetCamera(source, destination)) {
            frame_.cameras.emplace_back(source, destination);
        }
    }
    frame_.Append(immediate_, retained_.items);
    // Comes last, since items appended after it would stand out of priority order.
    frame_.Sort();
    built_ = true;
}

void Layer2DImpl::ExchangeFrame(LayerFrame& frame)
{
    // Without a Draw since the last exchange, frame_ is an old frame got back from the scene;
    // emptying it keeps that from showing again.
    if (!built_) {
        frame_.Clear();
    }
    std::swap(frame, frame_);
    built_ = false;
}

}  // namespace eng::core
