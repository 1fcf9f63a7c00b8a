#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentManager.h"
#include "engine/Layer.h"
#include "engine/Layer2DComponent.h"
#include "engine/ObjectManager.h"
#include "engine/core/Types.h"

namespace eng {

class Object2D;

// A layer of 2D objects. Game layers derive from it and override the hooks of Layer.
class Layer2D : public Layer, public IObjectRegisterable<Object2D> {
public:
    Layer2D();
    ~Layer2D() override;

    // Queues the object's addition; its layer is this one from now on.
    void AddObject(const std::shared_ptr<Object2D>& object);
    // Queues the object's removal (nothing happens if it is not in this layer at the commit).
    void RemoveObject(const std::shared_ptr<Object2D>& object);
    std::vector<std::shared_ptr<Object2D>> GetObjects() const { return objects_->GetObjects(); }
    const std::shared_ptr<ObjectManager<Object2D>>& GetObjectManager() const { return objects_; }

    const std::shared_ptr<ComponentManager<Layer2DComponent>>& GetComponentManager() const { return components_; }
    void AddComponent(const std::shared_ptr<Layer2DComponent>& component, const std::u16string& key)
    {
        components_->Add(component, key);
    }

    LayerType GetLayerType() const override { return LayerType::Layer2D; }
    int32_t GetObjectCount() const override { return objects_->GetCount(); }
    void BeginUpdating() override;
    void EndUpdating() override;
    void DrawObjects() override;
    void RaiseOnAdded() override;
    void RaiseOnRemoved() override;

    // Immediate draws: this frame only.
    void DrawSpriteImmediate(const core::Vector2DF positions[4], const core::Color colors[4],
                             const core::Vector2DF uvs[4], const std::shared_ptr<core::Texture2D>& texture,
                             core::AlphaBlend blend, int32_t priority);
    // `count` quads alike (corners and colours four a quad) in one call.
    void DrawSpritesImmediate(const core::Vector2DF* positions, const core::Color* colors, int32_t count,
                              const core::Vector2DF uvs[4], const std::shared_ptr<core::Texture2D>& texture,
                              core::AlphaBlend blend, int32_t priority);
    // Quads alike kept by the layer (replacing those kept before), and drawn each frame they are
    // asked for without being handed over again.
    void RetainSprites(const core::Vector2DF* positions, const core::Color* colors, int32_t count,
                       const core::Vector2DF uvs[4], const std::shared_ptr<core::Texture2D>& texture,
                       core::AlphaBlend blend, int32_t priority);
    void DrawRetainedSpritesImmediate();
    void DrawSpriteWithMaterialImmediate(const core::Vector2DF positions[4], const core::Color colors[4],
                                         const core::Vector2DF uvs[4],
                                         const std::shared_ptr<core::Material2D>& material, core::AlphaBlend blend,
                                         int32_t priority);
    void DrawTextImmediate(core::Vector2DF position, core::Color color, const std::shared_ptr<core::Font>& font,
                           const std::u16string& text, core::WritingDirection direction, core::AlphaBlend blend,
                           int32_t priority);
    void DrawRectangleImmediate(core::RectF area, core::Color color, core::RectF uv,
                                const std::shared_ptr<core::Texture2D>& texture, core::AlphaBlend blend,
                                int32_t priority);
    void DrawRotatedRectangleImmediate(core::RectF area, core::Color color, core::Vector2DF center, float degrees,
                                       core::RectF uv, const std::shared_ptr<core::Texture2D>& texture,
                                       core::AlphaBlend blend, int32_t priority);
    void DrawTriangleImmediate(const core::Vector2DF positions[3], core::Color color, const core::Vector2DF uvs[3],
                               const std::shared_ptr<core::Texture2D>& texture, core::AlphaBlend blend,
                               int32_t priority);

    bool IsRegisterableAlive() const override { return GetIsAlive(); }
    void RegisterObject(Object2D& object) override;
    void UnregisterObject(Object2D& object) override;
    void AddToCore(Object2D& object) override;
    void RemoveFromCore(Object2D& object) override;

protected:
    void DisposeObjects() override;
    void UpdateObjects() override;

private:
    std::shared_ptr<core::Layer2D> coreLayer2D_;
    std::shared_ptr<ObjectManager<Object2D>> objects_;
    std::shared_ptr<ComponentManager<Layer2DComponent>> components_;
};

// A new plain, empty 2D layer.
std::shared_ptr<Layer2D> MakeLayer2D();

}  // namespace eng
