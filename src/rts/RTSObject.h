#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "rts/BodyKey.h"
#include "rts/CollisionFilter.h"
#include "rts/CollisionGrid.h"
#include "rts/GridEntry.h"
#include "rts/Navigator.h"
#include "rts/Releaser.h"

namespace RTS {

class CollisionObject;
class World;

struct Vector2 {
    float x;
    float y;
};

enum class PathState { None, Following };

enum MotionState : int32_t { kMotionStopped = 0, kMotionFree = 1, kMotionAvoiding = 2 };

// The side-choosing state machine that slides a walking body along what blocks it.
struct Avoidance {
    enum State : int32_t { kNone = 0, kRecovering = 1, kWaiting = 2, kSliding = 3, kSlidingBack = 4 };

    int32_t state = kNone;
    int32_t side = 0;  // 0 undecided, 1 or 2
    int32_t timer = 0;
    int32_t stuckCount = 0;
    int32_t escalation = 0;
    int32_t freeSteps = 0;
    int32_t slideTime = 0;
};

// The simulated body of a character, trap or wall tile: a position, a circle or square collision
// shape, a registration in the field layers while it stands, and for circle bodies a navigator
// that walks it along grid paths. Held by pointer with a plain reference count (1 at creation,
// owned by the game object); it holds one reference to its world. It is made where its owner
// stands and walks by itself; anything else that moves it shows a key (BodyKey.h).
class RTSObject {
public:
    // NaN is ignored: a body never stores it.
    explicit RTSObject(World& world, float x = 0.0f, float y = 0.0f);
    RTSObject(const RTSObject&) = delete;
    RTSObject& operator=(const RTSObject&) = delete;

    void AddRef() { ++m_referenceCount; }
    void Release();

    // The game object that owns the body, handed back with collision results.
    void* GetOwner() const { return m_owner; }
    void SetOwner(void* owner) { m_owner = owner; }
    World& GetWorld() const { return *m_world; }

    // The owner sets the flag, then calls Activate to bring the registrations in line.
    bool IsInWorld() const { return m_inWorld; }
    void SetInWorld(bool inWorld) { m_inWorld = inWorld; }
    void Activate();

    float GetX() const { return m_x; }
    float GetY() const { return m_y; }
    // NaN is ignored: a body never stores it.
    void SetX(const BodyKey&, float x) { StoreX(x); }
    void SetY(const BodyKey&, float y) { StoreY(y); }

    int32_t GetFieldIndex() const { return m_fieldIndex; }
    void SetFieldIndex(int32_t index) { m_fieldIndex = index; }
    int32_t GetFieldMask() const { return m_fieldMask; }
    void SetFieldMask(int32_t mask);

    int32_t GetCollisionCategory() const { return m_category; }
    int32_t GetCollisionMask() const { return m_mask; }
    void SetCollisionCategory(int32_t category);
    void SetCollisionMask(int32_t mask);
    // What the body touches: its shape's category and mask, excluding its own shape.
    CollisionFilter GetCollisionFilter() const;

    void SetCollisionCircle(float radius);
    void SetCollisionRectangle(float side);
    const CollisionObject* GetShape() const { return m_shape.get(); }
    // The circle's radius; 0 for a square or no shape.
    float GetRadius() const { return m_radius; }

    // A direct move by (dx, dy). Separating: the body may leave or slide along an overlap but
    // never sink deeper; otherwise any overlap at the target refuses it. Circle bodies only.
    bool MoveBy(const BodyKey& key, float dx, float dy, bool separating);
    // One collision-aware step of path following; on refusal, normal tells what was hit.
    bool TryStep(const BodyKey&, float dx, float dy, Vector2& normal) { return Step(dx, dy, normal); }

    // Walks to the point along a grid path (circle bodies). The target, if any, is the body the
    // move heads for; it is kept for the owner and cleared when the move stops.
    void MoveTo(float x, float y, RTSObject* target = nullptr);
    void StopMove();
    // One tick: separation from neighbours, then a walk of `speed` along the waypoints.
    void Update();

    // Set by the owner before Update.
    float speed = 0.0f;
    uint64_t routeKey = 0;
    float separationRadius = 0.0f;
    float separationStrength = 0.0f;
    CollisionFilter separationFilter;

    PathState GetPathState() const { return m_pathState; }
    int32_t GetMotionState() const { return m_motionState; }
    const Avoidance& GetAvoidance() const { return m_avoidance; }
    bool IsPathFindingHit() const { return m_pathFindingHit; }
    const Navigator* GetNavigator() const { return m_navigator.get(); }
    RTSObject* GetTarget() const { return m_target; }
    const GridEntry& GetGridEntry() const { return *m_gridEntry; }

private:
    ~RTSObject();

    void StoreX(float x);
    void StoreY(float y);
    bool Step(float dx, float dy, Vector2& normal);
    void ReplaceShape(std::unique_ptr<CollisionObject> shape, int32_t gridSize);
    void MoveToClamped(float x, float y);
    Vector2 SeparationPush();
    bool AdjustStep(const std::vector<CollisionObject*>& found, float px, float py, Vector2 step0, Vector2& step,
                    Vector2& normal);
    bool RecheckStep(const std::vector<CollisionGridEntry>& near, float px, float py, Vector2 step, Vector2& normal);
    void StepSucceeded();
    void StepRefused(Vector2 step, Vector2 normal);
    bool TrySide(int32_t side, Vector2 step);
    bool TryPerpendicular(int32_t side, Vector2 step);

    int32_t m_referenceCount = 1;
    World* m_world;
    void* m_owner = nullptr;
    bool m_inWorld = false;
    float m_x = 0.0f;
    float m_y = 0.0f;
    int32_t m_fieldIndex = 0;
    int32_t m_fieldMask = 0;
    int32_t m_category = 0;
    int32_t m_mask = 0;
    float m_radius = 0.0f;
    std::unique_ptr<CollisionObject> m_shape;
    std::unique_ptr<GridEntry> m_gridEntry;
    // Registered in the field layers as an obstacle: set while the body stands, clear while it
    // follows a path.
    bool m_pathFindingHit = true;
    PathState m_pathState = PathState::None;
    int32_t m_motionState = kMotionStopped;
    std::unique_ptr<Navigator> m_navigator;
    RTSObject* m_target = nullptr;
    Avoidance m_avoidance;
};

using BodyHandle = Handle<RTSObject>;

}  // namespace RTS
