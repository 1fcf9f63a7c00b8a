/*
 * Implements the 2D layer on top of a core layer, with one manager for its objects and one for its
 * components. Requests to add or remove objects go to the object manager, and the Register and
 * AddToCore pairs keep an object's back link and the core layer in step with it. In a frame the
 * layer takes its updated flag in BeginUpdating, runs objects and then components, and later
 * draws. The Immediate methods forward extra drawing straight to the core layer.
 */
#include "engine/Layer2D.h"

#include "engine/Engine.h"
#include "engine/Object2D.h"

namespace eng {

// Needs a running engine, because RequireFactory asserts without one. The managers receive a raw
// pointer to this layer.
Layer2D::Layer2D()
    : Layer(Engine::Adopt(Engine::RequireFactory().CreateLayer2D())),
      objects_(std::make_shared<ObjectManager<Object2D>>(this)),
      components_(std::make_shared<ComponentManager<Layer2DComponent>>(this))
{
}

// The managers are shared, and a queued record can keep one alive after the layer is gone.
// Detaching makes them give up their raw pointer to it.
Layer2D::~Layer2D()
{
    objects_->DetachOwner();
    components_->DetachOwner();
}

// The core layer learns of the change at the commit, which always comes before the frame's
// drawing; telling it at the request as well would change nothing that is drawn.
void Layer2D::AddObject(const std::shared_ptr<Object2D>& object)
{
    objects_->Add(object);
}

void Layer2D::RemoveObject(const std::shared_ptr<Object2D>& object)
{
    objects_->Remove(object);
}

void Layer2D::BeginUpdating()
{
    // Taken once per frame, so BeginUpdating, Update and EndUpdating agree even if game code
    // changes the flag during the update.
    updatedThisFrame_ = GetIsUpdated();
    GetCoreLayer()->BeginUpdating(updatedThisFrame_);
}

void Layer2D::EndUpdating()
{
    GetCoreLayer()->EndUpdating(updatedThisFrame_);
}

void Layer2D::UpdateObjects()
{
    // Objects go first, so the components see this step's object state. Layer::Update may run this
    // several times in a frame, or not at all, depending on the frequency.
    objects_->UpdateObjects();
    components_->ForEachActive([](Layer2DComponent& component) { component.OnUpdate(); });
}

void Layer2D::DrawObjects()
{
    // A hidden layer skips the objects' extra drawing, the core draw pass and its own DrawExtra
    // alike.
    if (!GetIsDrawn()) {
        return;
    }
    // Every change of the object list is deferred to the commit, so the list is walked in place.
    objects_->ForEach([](Object2D& object) {
        // Extra drawing is left out for objects that are disposed or hidden, since a disposed one
        // can still be in the list at this point.
        if (object.GetIsAlive() && object.GetCoreObject()->GetIsDrawn()) {
            object.RaiseDrawExtra();
        }
    });
    // A second walk, so every object's extra drawing has been issued before the first draw pass.
    // It does not repeat the alive and drawn tests.
    objects_->ForEach([](Object2D& object) { object.GetCoreObject()->OnDrawPass(); });
    DrawExtra();
}

void Layer2D::RaiseOnAdded()
{
    // The layer sets itself up before its components hear of the addition, so they can rely on
    // what SetUp made. Removal runs the other way round, with the components told before
    // OnRemoved.
    SetUp();
    components_->ForEachActive([](Layer2DComponent& component) { component.OnLayerAdded(); });
}

void Layer2D::RaiseOnRemoved()
{
    components_->ForEachActive([](Layer2DComponent& component) { component.OnLayerRemoved(); });
    OnRemoved();
}

void Layer2D::DisposeObjects()
{
    // Components are told after the objects' disposal has been started, and only the active ones
    // hear of it.
    objects_->DisposeObjects();
    components_->ForEachActive([](Layer2DComponent& component) { component.OnLayerDisposed(); });
}

void Layer2D::RegisterObject(Object2D& object)
{
    // The back link is weak, so an object does not keep its layer alive. WeakAs yields an empty
    // pointer until a shared pointer owns the layer, so objects cannot be registered from the
    // constructor.
    object.layer_ = WeakAs<Layer2D>();
}

void Layer2D::UnregisterObject(Object2D& object)
{
    object.layer_.reset();
}

void Layer2D::AddToCore(Object2D& object)
{
    GetCoreLayer()->AddObject(object.GetCoreObject());
}

void Layer2D::RemoveFromCore(Object2D& object)
{
    GetCoreLayer()->RemoveObject(object.GetCoreObject());
}

// Takes four corners, each with its own colour and texture coordinate. The core gets a raw texture
// pointer, null when the shared one is empty; the same holds for the other textured calls below.
void Layer2D::DrawSpriteImmediate(const core::Vector2DF positions[4], const core::Color colors[4],
                                  const core::Vector2DF uvs[4], const std::shared_ptr<core::Texture2D>& texture,
                                  core::AlphaBlend blend, int32_t priority)
{
    GetCoreLayer()->DrawSpriteAdditionally(positions, colors, uvs, texture.get(), blend, priority);
}

// A single set of four texture coordinates serves the whole batch; only positions and colours are
// given as runs governed by count.
void Layer2D::DrawSpritesImmediate(const core::Vector2DF* positions, const core::Color* colors, int32_t count,
                                   const core::Vector2DF uvs[4], const std::shared_ptr<core::Texture2D>& texture,
                                   core::AlphaBlend blend, int32_t priority)
{
    GetCoreLayer()->DrawSpritesAdditionally(positions, colors, count, uvs, texture.get(), blend, priority);
}

// Takes the same arguments as DrawSpritesImmediate but hands them to the core's retained sprites,
// which DrawRetainedSpritesImmediate draws later without passing them again.
void Layer2D::RetainSprites(const core::Vector2DF* positions, const core::Color* colors, int32_t count,
                            const core::Vector2DF uvs[4], const std::shared_ptr<core::Texture2D>& texture,
                            core::AlphaBlend blend, int32_t priority)
{
    GetCoreLayer()->RetainSprites(positions, colors, count, uvs, texture.get(), blend, priority);
}

void Layer2D::DrawRetainedSpritesImmediate()
{
    GetCoreLayer()->DrawRetainedSpritesAdditionally();
}

// The material takes the place of the texture in the call to the core.
void Layer2D::DrawSpriteWithMaterialImmediate(const core::Vector2DF positions[4], const core::Color colors[4],
                                              const core::Vector2DF uvs[4],
                                              const std::shared_ptr<core::Material2D>& material,
                                              core::AlphaBlend blend, int32_t priority)
{
    GetCoreLayer()->DrawSpriteWithMaterialAdditionally(positions, colors, uvs, material.get(), blend, priority);
}

void Layer2D::DrawTextImmediate(core::Vector2DF position, core::Color color, const std::shared_ptr<core::Font>& font,
                                const std::u16string& text, core::WritingDirection direction, core::AlphaBlend blend,
                                int32_t priority)
{
    GetCoreLayer()->DrawTextAdditionally(position, color, font.get(), text, direction, blend, priority);
}

void Layer2D::DrawRectangleImmediate(core::RectF area, core::Color color, core::RectF uv,
                                     const std::shared_ptr<core::Texture2D>& texture, core::AlphaBlend blend,
                                     int32_t priority)
{
    GetCoreLayer()->DrawRectangleAdditionally(area, color, uv, texture.get(), blend, priority);
}

void Layer2D::DrawRotatedRectangleImmediate(core::RectF area, core::Color color, core::Vector2DF center,
                                            float degrees, core::RectF uv,
                                            const std::shared_ptr<core::Texture2D>& texture, core::AlphaBlend blend,
                                            int32_t priority)
{
    GetCoreLayer()->DrawRotatedRectangleAdditionally(area, color, center, degrees, uv, texture.get(), blend, priority);
}

// One colour covers the whole triangle, while each of the three corners has its own texture
// coordinate.
void Layer2D::DrawTriangleImmediate(const core::Vector2DF positions[3], core::Color color,
                                    const core::Vector2DF uvs[3], const std::shared_ptr<core::Texture2D>& texture,
                                    core::AlphaBlend blend, int32_t priority)
{
    GetCoreLayer()->DrawTriangleAdditionally(positions, color, uvs, texture.get(), blend, priority);
}

// Lets callers such as Engine.cpp make a plain layer. make_shared gives it the owning pointer that
// Dispose and RegisterObject depend on.
std::shared_ptr<Layer2D> MakeLayer2D()
{
    return std::make_shared<Layer2D>();
}

}  // namespace eng
