/*
 * Carries a 2D object through its life: hooks on entering and leaving a layer, gated updates,
 * family links, disposal and draws forwarded to its layer. Each hook runs on the object and then
 * on its active components, except on removal, where the components go first. AddChild and
 * RemoveChild only push an event, while their Immediately counterparts change the links at once.
 * Parents own their children through shared pointers and children point back weakly, so a family
 * forms no ownership cycle.
 */
#include "engine/Object2D.h"

#include <algorithm>

#include "engine/Layer2D.h"

namespace eng {

Object2D::~Object2D()
{
    // The component manager was given a raw pointer to this object and is handed out as a shared
    // pointer, so it may outlive the object and must drop that pointer here.
    if (components_) {
        components_->DetachOwner();
    }
}

InputPass Object2D::GetInputPass() const
{
    // Outside a layer the pass is built from a null pointer.
    return InputPass(GetLayer().get());
}

void Object2D::Update()
{
    if (!alive_ || !updated_) {
        return;
    }
    // Only a link with bit 4 makes the parent matter: with mode 6 (2 + 4) a paused parent stops
    // this object, with mode 2 it does not.
    if ((linkMode_ & ChildUpdatedWithParent) != 0) {
        const auto parent = parent_.lock();
        if (parent && !parent->GetAbsoluteBeingUpdated()) {
            return;
        }
    }
    OnUpdate();
    ForEachActiveComponent([](Object2DComponent& component) { component.OnUpdate(); });
}

bool Object2D::GetAbsoluteBeingUpdated() const
{
    if (!updated_) {
        return false;
    }
    const auto parent = parent_.lock();
    // Climbs while each link has the update bit, so a paused grandparent also stops the
    // grandchild. The first link without the bit ends the climb, and nothing above it counts.
    if (parent && (linkMode_ & ChildUpdatedWithParent) != 0) {
        return parent->GetAbsoluteBeingUpdated();
    }
    return true;
}

void Object2D::RaiseOnAdded()
{
    // SetUp comes first, so components find the object already set up in OnObjectAdded.
    SetUp();
    ForEachActiveComponent([](Object2DComponent& component) { component.OnObjectAdded(); });
}

void Object2D::RaiseOnRemoved()
{
    ForEachActiveComponent([](Object2DComponent& component) { component.OnObjectRemoved(); });
    OnRemoved();
}

// Disposed once: OnRelease, children let go (or disposed with it), then out of its parent and of
// its layer without OnRemoved.
void Object2D::DisposeImmediately()
{
    if (!alive_) {
        return;
    }
    // Cleared before any hook runs, so a hook that disposes the object again returns at the check
    // above.
    alive_ = false;
    GetCoreObject()->SetIsAlive(false);
    // The hooks run while parent, children and layer are still linked, so they can still reach
    // them.
    OnRelease();
    ForEachActiveComponent([](Object2DComponent& component) { component.OnObjectDisposed(); });
    for (const auto& child : children_) {
        if ((child->linkMode_ & ChildDisposedWithParent) != 0) {
            child->Dispose();
        }
        // Children that live on become roots: with the mode back at ChildNothing, no later update
        // asks this object.
        child->parent_.reset();
        child->linkMode_ = ChildNothing;
    }
    children_.clear();
    // Keeps the object alive to the end of this function, even if the layer's manager held the
    // last other reference.
    const auto self = SharedAs<Object2D>();
    // Leaving the parent is queued, leaving the layer below is immediate. A disposed parent is
    // skipped because it empties its own child list.
    if (const auto parent = parent_.lock(); parent && parent->GetIsAlive()) {
        parent->RemoveChild(self);
    }
    if (const auto layer = GetLayer()) {
        layer->GetObjectManager()->RemoveImmediately(self, false);
    }
}

void Object2D::SetUpdatePriority(int32_t priority)
{
    if (priority == updatePriority_) {
        return;
    }
    updatePriority_ = priority;
    // An object that no manager holds just keeps the new number; there is no place in an update
    // order to change yet.
    if (slot_.manager != nullptr) {
        if (const auto layer = GetLayer()) {
            layer->GetObjectManager()->Refile(SharedAs<Object2D>());
        }
    }
}

const std::shared_ptr<ComponentManager<Object2DComponent>>& Object2D::GetComponentManager()
{
    if (!components_) {
        components_ = std::make_shared<ComponentManager<Object2DComponent>>(this);
    }
    return components_;
}

void Object2D::AddComponent(const std::shared_ptr<Object2DComponent>& component, const std::u16string& key)
{
    GetComponentManager()->Add(component, key);
}

std::shared_ptr<Object2DComponent> Object2D::GetComponent(const std::u16string& key) const
{
    // Looking up a component does not create the manager, so an object without components stays
    // without one.
    return components_ ? components_->Get(key) : nullptr;
}

void Object2D::AddChild(const std::shared_ptr<Object2D>& child, int32_t mode, int32_t secondMode)
{
    Engine::PushEvent(
        std::make_shared<EventToManageFamilyship2D>(SharedAs<Object2D>(), child, mode, secondMode, FamilyKind::Link));
}

void Object2D::RemoveChild(const std::shared_ptr<Object2D>& child)
{
    Engine::PushEvent(std::make_shared<EventToManageFamilyship2D>(SharedAs<Object2D>(), child, ChildNothing, 0,
                                                                  FamilyKind::Unlink));
}

// The core keeps no links of its own: a child's position stays its own.
void Object2D::AddChildImmediately(const std::shared_ptr<Object2D>& child, int32_t mode, int32_t secondMode)
{
    child->parent_ = SharedAs<Object2D>();
    child->linkMode_ = mode;
    children_.push_back(child);
}

void Object2D::RemoveChildImmediately(const std::shared_ptr<Object2D>& child)
{
    const auto found = std::find(children_.begin(), children_.end(), child);
    // An unlink that comes late, say after the parent's disposal emptied the list, ends here and
    // leaves the child's present parent and mode alone.
    if (found == children_.end()) {
        return;
    }
    children_.erase(found);
    child->parent_.reset();
    child->linkMode_ = ChildNothing;
}

void Object2D::DrawSpriteImmediate(const core::Vector2DF positions[4], const core::Color colors[4],
                                   const core::Vector2DF uvs[4], const std::shared_ptr<core::Texture2D>& texture,
                                   core::AlphaBlend blend, int32_t priority)
{
    // The corners pass through unchanged: the object's own position, scale and angle are not
    // applied here.
    if (const auto layer = GetLayer()) {
        layer->DrawSpriteImmediate(positions, colors, uvs, texture, blend, priority);
    }
}

void Object2D::DrawSpriteWithMaterialImmediate(const core::Vector2DF positions[4], const core::Color colors[4],
                                               const core::Vector2DF uvs[4],
                                               const std::shared_ptr<core::Material2D>& material,
                                               core::AlphaBlend blend, int32_t priority)
{
    if (const auto layer = GetLayer()) {
        layer->DrawSpriteWithMaterialImmediate(positions, colors, uvs, material, blend, priority);
    }
}

void Object2D::DrawTextImmediate(core::Vector2DF position, core::Color color, const std::shared_ptr<core::Font>& font,
                                 const std::u16string& text, core::WritingDirection direction, core::AlphaBlend blend,
                                 int32_t priority)
{
    if (const auto layer = GetLayer()) {
        layer->DrawTextImmediate(position, color, font, text, direction, blend, priority);
    }
}

void Object2D::DrawRectangleImmediate(core::RectF area, core::Color color, core::RectF uv,
                                      const std::shared_ptr<core::Texture2D>& texture, core::AlphaBlend blend,
                                      int32_t priority)
{
    // The priority is the caller's draw priority, independent of the object's update priority.
    if (const auto layer = GetLayer()) {
        layer->DrawRectangleImmediate(area, color, uv, texture, blend, priority);
    }
}

}  // namespace eng
