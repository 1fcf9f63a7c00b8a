#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentManager.h"
#include "engine/IImmediatelyDisposable.h"
#include "engine/InputPass.h"
#include "engine/Object2DComponent.h"
#include "engine/ObjectManager.h"
#include "engine/core/Objects.h"

namespace eng {

class Layer2D;

// Bits of a child's link to its parent.
enum ChildManagementMode : int32_t {
    ChildNothing = 0,
    ChildDisposedWithParent = 2,  // disposing the parent disposes the child
    ChildUpdatedWithParent = 4,   // the child is updated only while its parent is
};

// Everything visible in a scene is a 2D object in a layer: the engine's bookkeeping (layer,
// flags, components, family, hooks) paired with a core object that holds the drawing state.
// Game classes derive from the four kinds below and override the hooks.
class Object2D : public IImmediatelyDisposable {
public:
    ~Object2D() override;

    core::Object2D* GetCoreObject() const { return coreObject_.get(); }

    // One update step of its layer: OnUpdate, then the active components' OnUpdate.
    void Update();
    bool GetAbsoluteBeingUpdated() const;
    void RaiseOnAdded();
    void RaiseOnRemoved();
    void DisposeImmediately() override;

    std::shared_ptr<Layer2D> GetLayer() const { return layer_.lock(); }
    bool HasLayer() const { return !layer_.expired(); }

    core::Vector2DF GetPosition() const { return GetCoreObject()->GetPosition(); }
    void SetPosition(float x, float y) { GetCoreObject()->SetPosition({x, y}); }
    core::Vector2DF GetScale() const { return GetCoreObject()->GetScale(); }
    void SetScale(float x, float y) { GetCoreObject()->SetScale({x, y}); }
    float GetAngle() const { return GetCoreObject()->GetAngle(); }
    void SetAngle(float degrees) { GetCoreObject()->SetAngle(degrees); }
    bool GetIsDrawn() const { return GetCoreObject()->GetIsDrawn(); }
    void SetIsDrawn(bool drawn) { GetCoreObject()->SetIsDrawn(drawn); }
    bool GetIsUpdated() const { return updated_; }
    void SetIsUpdated(bool updated) { updated_ = updated; }
    // Alive until disposed; the core object's flag says the same (only disposal clears it), kept
    // here as well so that the per-frame passes need not ask the core.
    bool GetIsAlive() const { return alive_; }
    int32_t GetUpdatePriority() const { return updatePriority_; }
    // Files the object anew in its layer's update order.
    void SetUpdatePriority(int32_t priority);

    // Components, created on first use.
    const std::shared_ptr<ComponentManager<Object2DComponent>>& GetComponentManager();
    void AddComponent(const std::shared_ptr<Object2DComponent>& component, const std::u16string& key);
    std::shared_ptr<Object2DComponent> GetComponent(const std::u16string& key) const;

    // Family links, queued like every change of the tree.
    void AddChild(const std::shared_ptr<Object2D>& child, int32_t mode, int32_t secondMode);
    void RemoveChild(const std::shared_ptr<Object2D>& child);
    void AddChildImmediately(const std::shared_ptr<Object2D>& child, int32_t mode, int32_t secondMode);
    void RemoveChildImmediately(const std::shared_ptr<Object2D>& child);
    std::shared_ptr<Object2D> GetParent() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<Object2D>>& GetChildren() const { return children_; }

    // Immediate draws into the object's layer, this frame only (nothing outside a layer); meant
    // for DrawExtra.
    void DrawSpriteImmediate(const core::Vector2DF positions[4], const core::Color colors[4],
                             const core::Vector2DF uvs[4], const std::shared_ptr<core::Texture2D>& texture,
                             core::AlphaBlend blend, int32_t priority);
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

    // The layer's draw pass calls it before the core object draws.
    void RaiseDrawExtra() { DrawExtra(); }

protected:
    explicit Object2D(std::shared_ptr<core::Object2D> coreObject) : coreObject_(std::move(coreObject)) {}

    // The pass of the layer the object lies in, for the input it reads (see InputPass).
    InputPass GetInputPass() const;

    virtual void SetUp() {}
    virtual void OnRemoved() {}
    virtual void OnRelease() {}
    virtual void OnUpdate() {}
    virtual void DrawExtra() {}

private:
    template <typename>
    friend class ObjectManager;
    friend class Layer2D;

    struct ManagerSlot {
        const void* manager = nullptr;  // the object manager that holds the object, if any
        int32_t priority = 0;
        size_t index = 0;
    };

    template <typename Hook>
    void ForEachActiveComponent(Hook&& hook) const
    {
        if (components_) {
            components_->ForEachActive(hook);
        }
    }

    std::shared_ptr<core::Object2D> coreObject_;
    std::weak_ptr<Layer2D> layer_;
    std::weak_ptr<Object2D> parent_;
    int32_t linkMode_ = ChildNothing;
    std::vector<std::shared_ptr<Object2D>> children_;
    std::shared_ptr<ComponentManager<Object2DComponent>> components_;
    bool alive_ = true;
    bool updated_ = true;
    int32_t updatePriority_ = 0;
    ManagerSlot slot_;
};

}  // namespace eng
