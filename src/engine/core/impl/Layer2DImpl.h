#pragma once

#include <chrono>
#include <unordered_map>
#include <vector>

#include "engine/core/Objects.h"
#include "engine/core/impl/Counted.h"
#include "engine/core/impl/DrawItem.h"
#include "engine/core/impl/Object2DImpl.h"

namespace eng::core {

class Layer2DImpl : public Counted<Layer2D> {
public:
    int32_t GetDrawingPriority() const override { return drawingPriority_; }
    void SetDrawingPriority(int32_t priority) override { drawingPriority_ = priority; }
    bool GetQuality() const override { return quality_; }
    void SetQuality(bool high) override { quality_ = high; }

    void BeginUpdating(bool) override {}
    void EndUpdating(bool) override {}
    void BeginMeasuringUpdateTime() override { updateStart_ = std::chrono::steady_clock::now(); }
    void EndMeasuringUpdateTime() override;
    float GetUpdateTime() const override { return updateSeconds_; }

    void AddObject(Object2D* object) override;
    void RemoveObject(Object2D* object) override;
    int32_t GetObjectCount() const override { return static_cast<int32_t>(positions_.size()); }

    void DrawSpriteAdditionally(const Vector2DF positions[4], const Color colors[4], const Vector2DF uvs[4],
                                Texture2D* texture, AlphaBlend blend, int32_t priority) override;
    void DrawSpritesAdditionally(const Vector2DF* positions, const Color* colors, int32_t count, const Vector2DF uvs[4],
                                 Texture2D* texture, AlphaBlend blend, int32_t priority) override;
    void RetainSprites(const Vector2DF* positions, const Color* colors, int32_t count, const Vector2DF uvs[4],
                       Texture2D* texture, AlphaBlend blend, int32_t priority) override;
    void DrawRetainedSpritesAdditionally() override;
    void DrawSpriteWithMaterialAdditionally(const Vector2DF positions[4], const Color colors[4], const Vector2DF uvs[4],
                                            Material2D* material, AlphaBlend blend, int32_t priority) override;
    void DrawTextAdditionally(Vector2DF position, Color color, Font* font, const std::u16string& text,
                              WritingDirection direction, AlphaBlend blend, int32_t priority) override;
    void DrawRectangleAdditionally(RectF area, Color color, RectF uv, Texture2D* texture, AlphaBlend blend,
                                   int32_t priority) override;
    void DrawRotatedRectangleAdditionally(RectF area, Color color, Vector2DF center, float degrees, RectF uv,
                                          Texture2D* texture, AlphaBlend blend, int32_t priority) override;
    void DrawTriangleAdditionally(const Vector2DF positions[3], Color color, const Vector2DF uvs[3],
                                  Texture2D* texture, AlphaBlend blend, int32_t priority) override;

    void BeginDrawing() override {}
    // Builds the frame: the objects' draws in the order they were added, then the immediate ones
    // in the order they were asked for, sorted by priority (stable).
    void Draw() override;
    void EndDrawing() override { immediate_.Clear(); }

    // Hands the frame built by the last Draw to the scene in exchange for the scene's earlier one,
    // so both keep their room from frame to frame.
    void ExchangeFrame(LayerFrame& frame);

private:
    struct Entry {
        Ref<Object2D> object;
        const DrawSource* source = nullptr;
    };

    DrawItem& Immediate() { return immediate_.AddItem(); }
    static void AppendSprites(LayerFrame& frame, const Vector2DF* positions, const Color* colors, int32_t count,
                              const Vector2DF uvs[4], Texture2D* texture, AlphaBlend blend, int32_t priority);

    void Compact();

    // In the order they were added; a removed object leaves a hole until enough gather.
    std::vector<Entry> objects_;
    std::unordered_map<const Object2D*, size_t> positions_;
    LayerFrame immediate_;
    LayerFrame retained_;  // its quads only
    LayerFrame frame_;
    bool built_ = false;  // frame_ holds this frame's drawing
    int32_t drawingPriority_ = 0;
    bool quality_ = true;
    std::chrono::steady_clock::time_point updateStart_;
    float updateSeconds_ = 0;
};

}  // namespace eng::core
