#pragma once

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Recorder.h"
#include "engine/core/Types.h"
#include "engine/core/impl/MaterialState.h"
#include "engine/core/impl/TextureData.h"

namespace eng::core {

class FontData;

// x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // Moves `center` to the origin, scales, turns by `degrees` (clockwise on screen), moves to `position`.
    static Affine Place(Vector2DF position, Vector2DF center, Vector2DF scale, float degrees)
    {
        const float radians = degrees * 3.14159265358979f / 180.0f;
        const float cosine = std::cos(radians);
        const float sine = std::sin(radians);
        Affine t;
        t.a = cosine * scale.X;
        t.b = sine * scale.X;
        t.c = -sine * scale.Y;
        t.d = cosine * scale.Y;
        t.tx = position.X - (t.a * center.X + t.c * center.Y);
        t.ty = position.Y - (t.b * center.X + t.d * center.Y);
        return t;
    }
    Vector2DF Apply(Vector2DF p) const { return {a * p.X + c * p.Y + tx, b * p.X + d * p.Y + ty}; }
};

// What a text draw needs beyond its item: the renderer lays the text out with its font.
struct TextDraw {
    std::shared_ptr<FontData> font;
    std::u16string text;
    WritingDirection direction = WritingDirection::Horizontal;
    float lineSpacing = 0;
    Affine transform;
};

// One draw of a frame, in the layer's pixels: a quad or triangle (sprites, rectangles, particles,
// material draws) or a text. Kept small and plain (copied as bytes, no counts to change), since a
// layer makes one for every object every frame; its frame keeps its texture alive, and texts and
// materials keep what else they need beside the items.
struct DrawItem {
    std::array<Vector2DF, 4> positions{};
    std::array<Vector2DF, 4> uvs{};
    std::array<Color, 4> colors{};
    TextureData* texture = nullptr;  // kept alive by the frame's `textures`
    int32_t priority = 0;
    DrawRecord::Kind kind = DrawRecord::Kind::Sprite;
    AlphaBlend blend = AlphaBlend::Blend;
    int32_t corners = 4;
    uint32_t detail = 0;  // texts: index in the frame's texts; materials: in its materials
};

// What one layer drew in a frame, and the cameras it is shown through (none: shown as it is).
// Cleared and refilled every frame; its vectors keep their room.
struct LayerFrame {
    std::vector<DrawItem> items;  // in the order they were asked for
    // The textures the items show, each held at least once (a run of draws of one texture holds it
    // once).
    std::vector<std::shared_ptr<TextureData>> textures;
    std::vector<TextDraw> texts;
    std::vector<std::shared_ptr<const MaterialState>> materials;
    std::vector<uint32_t> order;  // indexes of the items in drawing order, once sorted
    std::vector<std::pair<RectI, RectI>> cameras;  // source, destination
    bool linearFilter = true;
    // Immediate draws only: where the layer's kept quads are drawn among them, before the item at
    // each index (ascending). They join the items when the frame is appended to the layer's.
    std::vector<size_t> keptAt;

    void Clear();
    DrawItem& AddItem() { return items.emplace_back(); }
    // The texture for an item of this frame, held by the frame.
    TextureData* Keep(const std::shared_ptr<TextureData>& texture)
    {
        if (texture && (textures.empty() || textures.back() != texture)) {
            textures.push_back(texture);
        }
        return texture.get();
    }
    void AddText(DrawItem item, TextDraw text);
    void AddMaterial(DrawItem item, std::shared_ptr<const MaterialState> material);
    // Moves the draws of `other` after this frame's own, with `kept` at each of its `keptAt`,
    // leaving `other` empty.
    void Append(LayerFrame& other, const std::vector<DrawItem>& kept = {});
    // Orders the draws by priority, those of equal priority as they were asked for.
    void Sort();

private:
    // Fills `order` when the items have few priorities; false when they have more.
    bool DealByPriority();

    std::vector<uint64_t> keys_;
    std::vector<int32_t> priorities_;
};

struct SceneFrame {
    std::vector<LayerFrame> layers;
};

// The four corners of `area` under `transform`, clockwise from the top-left.
inline std::array<Vector2DF, 4> Corners(RectF area, const Affine& transform)
{
    return {transform.Apply({area.X, area.Y}), transform.Apply({area.X + area.Width, area.Y}),
            transform.Apply({area.X + area.Width, area.Y + area.Height}),
            transform.Apply({area.X, area.Y + area.Height})};
}

inline std::array<Vector2DF, 4> UvCorners(RectF uv)
{
    return {Vector2DF{uv.X, uv.Y}, Vector2DF{uv.X + uv.Width, uv.Y}, Vector2DF{uv.X + uv.Width, uv.Y + uv.Height},
            Vector2DF{uv.X, uv.Y + uv.Height}};
}

}  // namespace eng::core
