#include "rts/RTSObject.h"

#include <algorithm>
#include <cmath>

#include "base/Assert.h"
#include "rts/CellMath.h"
#include "rts/CollisionObjectCircle.h"
#include "rts/CollisionObjectRectangle.h"
#include "rts/World.h"

namespace RTS {

namespace {

// Contacts a step looks at, and those a separating move compares.
constexpr size_t kStepContacts = 8;
constexpr size_t kSeparatingContacts = 32;
// Ticks of the avoidance machine.
constexpr int32_t kRecoveryTicks = 30;
constexpr int32_t kWaitTicks = 120;
constexpr int32_t kSlideTicks = 120;
// A waypoint this close counts as reached without a step; a finished step this close to its
// waypoint lands on it exactly, so that a goal point is really reached.
constexpr float kReachedDistance = 1e-5f;
constexpr float kSnapDistance = 1e-3f;
// How much farther than twice the step a step's scan reaches, beyond a unit more, so that the
// rounding of the adjusted step's length never takes its end outside.
constexpr float kNearSlack = 1.01f;

float Length(Vector2 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

float Distance(float ax, float ay, float bx, float by)
{
    return Length({ax - bx, ay - by});
}

bool BothFinite(float a, float b)
{
    return std::isfinite(a) && std::isfinite(b);
}

int32_t OtherSide(int32_t side)
{
    return side == 1 ? 2 : 1;
}

// Where a point lies against a rectangle of half sizes (hw, hh) centred at the origin: beside an
// edge (normal along an axis, push = how far to move out to radius r) or in a corner region.
struct RectangleContact {
    Vector2 normal;
    Vector2 push;
    bool corner;
    float cornerDistance;
};

RectangleContact ContactWithRectangle(Vector2 q, float hw, float hh, float r)
{
    if (-hw <= q.x && q.x <= hw) {
        if (q.y >= 0.0f) return {{0.0f, 1.0f}, {0.0f, r + hh - q.y}, false, 0.0f};
        return {{0.0f, -1.0f}, {0.0f, -(r + hh + q.y)}, false, 0.0f};
    }
    if (-hh <= q.y && q.y <= hh) {
        if (q.x >= 0.0f) return {{1.0f, 0.0f}, {r + hw - q.x, 0.0f}, false, 0.0f};
        return {{-1.0f, 0.0f}, {-(r + hw + q.x), 0.0f}, false, 0.0f};
    }
    const Vector2 corner{q.x >= 0.0f ? hw : -hw, q.y >= 0.0f ? hh : -hh};
    const Vector2 v{q.x - corner.x, q.y - corner.y};
    const float dv = Length(v);
    const Vector2 n{v.x / dv, v.y / dv};  // dv > 0: q lies outside both bands
    return {n, {n.x * (r - dv), n.y * (r - dv)}, true, dv};
}

// How far a point lies outside a rectangle of half sizes (hw, hh) centred at the origin; negative
// inside, by the distance to its nearest edge.
float SignedDistanceToRectangle(Vector2 q, float hw, float hh)
{
    const float outX = std::abs(q.x) - hw;
    const float outY = std::abs(q.y) - hh;
    return Length({std::max(outX, 0.0f), std::max(outY, 0.0f)}) + std::min(std::max(outX, outY), 0.0f);
}

// Whether a body of radius r that overlaps the rectangle at p moves no deeper into it at p + s: a
// barricade bought over a body is left as a circle is, not pushed out of in one step.
bool LeavesRectangle(const CollisionObjectRectangle& rectangle, float px, float py, Vector2 step, float r)
{
    const float hw = rectangle.GetWidth() / 2.0f;
    const float hh = rectangle.GetHeight() / 2.0f;
    const float atStart = SignedDistanceToRectangle({px - rectangle.GetX(), py - rectangle.GetY()}, hw, hh);
    const float atEnd =
        SignedDistanceToRectangle({px + step.x - rectangle.GetX(), py + step.y - rectangle.GetY()}, hw, hh);
    return atStart < r && atEnd >= atStart;
}

}  // namespace

RTSObject::RTSObject(World& world, float x, float y) : m_world(&world), m_gridEntry(std::make_unique<GridEntry>(world))
{
    world.AddRef();
    StoreX(x);
    StoreY(y);
}

RTSObject::~RTSObject()
{
    m_gridEntry->Deactivate();
    if (m_shape != nullptr) m_world->GetCollisionWorld().Remove(*m_shape);
    m_navigator.reset();
    m_shape.reset();
    m_gridEntry.reset();
    m_world->Release();
}

void RTSObject::Release()
{
    KW_ASSERT(m_referenceCount > 0);
    if (--m_referenceCount == 0) delete this;
}

void RTSObject::Activate()
{
    if (m_inWorld) {
        if (m_pathFindingHit)
            m_gridEntry->Activate();
        else
            m_gridEntry->Deactivate();
        if (m_shape != nullptr) m_world->GetCollisionWorld().Add(*m_shape);
    } else {
        m_gridEntry->Deactivate();
        if (m_shape != nullptr) m_world->GetCollisionWorld().Remove(*m_shape);
    }
}

void RTSObject::StoreX(float x)
{
    if (std::isnan(x)) return;
    m_x = x;
    m_gridEntry->SetX(x);
    if (m_shape != nullptr) m_shape->SetX(BodyKey{}, x);
}

void RTSObject::StoreY(float y)
{
    if (std::isnan(y)) return;
    m_y = y;
    m_gridEntry->SetY(y);
    if (m_shape != nullptr) m_shape->SetY(BodyKey{}, y);
}

void RTSObject::SetFieldMask(int32_t mask)
{
    m_fieldMask = mask;
    m_gridEntry->SetLayerMask(mask);
}

void RTSObject::SetCollisionCategory(int32_t category)
{
    m_category = category;
    if (m_shape != nullptr) m_shape->SetCategory(category);
    if (m_navigator != nullptr) m_navigator->SetLineOfSight(GetCollisionFilter());
}

void RTSObject::SetCollisionMask(int32_t mask)
{
    m_mask = mask;
    if (m_shape != nullptr) m_shape->SetMask(mask);
    if (m_navigator != nullptr) m_navigator->SetLineOfSight(GetCollisionFilter());
}

CollisionFilter RTSObject::GetCollisionFilter() const
{
    if (m_shape == nullptr) return {};
    return {m_shape->GetCategory(), m_shape->GetMask(), {m_shape.get(), nullptr}};
}

void RTSObject::ReplaceShape(std::unique_ptr<CollisionObject> shape, int32_t gridSize)
{
    StopMove();
    if (m_shape != nullptr) m_world->GetCollisionWorld().Remove(*m_shape);
    m_shape = std::move(shape);
    m_shape->SetCategory(m_category);
    m_shape->SetMask(m_mask);
    m_shape->SetOwner(this);
    m_gridEntry->SetSize(gridSize, gridSize);
    m_pathFindingHit = true;
    m_motionState = kMotionStopped;
    Activate();
}

void RTSObject::SetCollisionCircle(float radius)
{
    CollisionWorld& collision = m_world->GetCollisionWorld();
    ReplaceShape(std::make_unique<CollisionObjectCircle>(collision, m_x, m_y, radius), SaturatingTrunc(2.0f * radius));
    m_radius = static_cast<const CollisionObjectCircle&>(*m_shape).GetRadius();
    if (m_navigator == nullptr)
        m_navigator = std::make_unique<Navigator>(*m_world, GetCollisionFilter(), m_radius);
    else
        m_navigator->SetLineOfSight(GetCollisionFilter());  // its own shape is a new one
}

void RTSObject::SetCollisionRectangle(float side)
{
    CollisionWorld& collision = m_world->GetCollisionWorld();
    ReplaceShape(std::make_unique<CollisionObjectRectangle>(collision, m_x, m_y, side, side), SaturatingTrunc(side));
    m_radius = 0.0f;
    m_navigator.reset();
    m_pathState = PathState::None;
}

void RTSObject::MoveToClamped(float x, float y)
{
    StoreX(ClampedCoordinate(x, m_world->MinCoordinate(), m_world->MaxCoordinate()));
    StoreY(ClampedCoordinate(y, m_world->MinCoordinate(), m_world->MaxCoordinate()));
}

bool RTSObject::MoveBy(const BodyKey&, float dx, float dy, bool separating)
{
    if (m_navigator == nullptr || m_shape == nullptr) return false;  // circle bodies only
    const float tx = m_x + dx;
    const float ty = m_y + dy;
    if (!BothFinite(tx, ty)) return false;
    const CollisionWorld& collision = m_world->GetCollisionWorld();
    const CollisionFilter filter = GetCollisionFilter();
    if (separating) {
        std::vector<CollisionObject*>& found = m_world->BodyScratch();
        found.clear();
        collision.QueryCircle(tx, ty, m_radius, filter, found);
        const size_t count = std::min(found.size(), kSeparatingContacts);
        for (size_t i = 0; i < count; ++i) {
            const float ox = found[i]->GetX();
            const float oy = found[i]->GetY();
            if (Distance(tx, ty, ox, oy) < Distance(m_x, m_y, ox, oy)) return false;
        }
    } else if (collision.AnyInCircle(tx, ty, m_radius, filter)) {
        return false;
    }
    MoveToClamped(tx, ty);
    return true;
}

bool RTSObject::Step(float dx, float dy, Vector2& normal)
{
    const Field* field = m_world->GetField(m_fieldIndex);
    if (m_navigator == nullptr || field == nullptr) return false;  // circle bodies on a layer only
    const Vector2 step0{dx, dy};
    const float length0 = Length(step0);
    // A zero or non-finite step goes nowhere and would divide by zero below.
    if (!(length0 > 0.0f) || !std::isfinite(length0) || !BothFinite(m_x + 2.0f * dx, m_y + 2.0f * dy)) return false;

    // The cell twice the step ahead must be one the body may walk on.
    const float cell = m_world->CellSize();
    const int32_t column = ClampedTrunc((m_x + 2.0f * dx) / cell, 0, m_world->Width() - 1);
    const int32_t row = ClampedTrunc((m_y + 2.0f * dy) / cell, 0, m_world->Height() - 1);
    if (field->Key(field->Index(column, row)) == 0) return false;

    // Both looks ahead test circles of the body's radius round points at most twice the step
    // away (the adjusted step is at most twice as long): one scan round the body serves both.
    std::vector<CollisionGridEntry>& near = m_world->NearScratch();
    near.clear();
    m_world->GetCollisionWorld().CollectNear(m_x, m_y, m_radius + 2.0f * length0 * kNearSlack + 1.0f,
                                             GetCollisionFilter(), near);
    normal = {0.0f, 0.0f};
    Vector2 step = step0;
    std::vector<CollisionObject*>& ahead = m_world->BodyScratch();
    ahead.clear();
    CollisionWorld::CircleHitsIn(near, m_x + 2.0f * dx, m_y + 2.0f * dy, m_radius, ahead);
    // Nothing twice the step ahead: the step is free, whatever it leaves behind.
    if (!ahead.empty()) {
        if (!AdjustStep(ahead, m_x, m_y, step0, step, normal)) return false;
        if (!RecheckStep(near, m_x, m_y, step, normal)) return false;
    }
    MoveToClamped(m_x + step.x, m_y + step.y);
    return true;
}

// Pushes the step's end point out of the first contacts ahead; false when the adjusted step is no
// longer a sensible version of the asked one.
bool RTSObject::AdjustStep(const std::vector<CollisionObject*>& found, float px, float py, Vector2 step0, Vector2& step,
                           Vector2& normal)
{
    const size_t count = std::min(found.size(), kStepContacts);
    for (size_t i = 0; i < count; ++i) {
        const CollisionObject& shape = *found[i];
        const float ex = px + step.x;
        const float ey = py + step.y;
        if (shape.GetKind() == ShapeKind::Circle) {
            const float cx = shape.GetX();
            const float cy = shape.GetY();
            const float fromStart = Distance(px, py, cx, cy);
            if (Distance(ex, ey, cx, cy) > fromStart) continue;
            const Vector2 t{cx - ex, cy - ey};
            const float dA = Length(t);
            const float reach = static_cast<const CollisionObjectCircle&>(shape).GetRadius() + m_radius;
            const float stepLength = Length(step);
            // A circle on the body's own centre, or a step shrunk to nothing, gives no direction.
            if (fromStart == 0.0f || stepLength == 0.0f) continue;
            const float cosine = ((cx - px) * step.x + (cy - py) * step.y) / (fromStart * stepLength);
            if (reach * 0.25f < dA && dA < reach && cosine > -0.5f) {
                step.x -= t.x / dA * (reach - dA);
                step.y -= t.y / dA * (reach - dA);
            }
        } else {
            const auto& rectangle = static_cast<const CollisionObjectRectangle&>(shape);
            if (LeavesRectangle(rectangle, px, py, step, m_radius)) continue;
            const RectangleContact contact =
                ContactWithRectangle({ex - shape.GetX(), ey - shape.GetY()}, rectangle.GetWidth() / 2.0f,
                                     rectangle.GetHeight() / 2.0f, m_radius);
            // A corner farther than the radius is not touched: pulling the body onto it would sink
            // it into the neighbouring square of a straight wall.
            if (contact.corner && contact.cornerDistance >= m_radius) continue;
            normal = contact.normal;
            step.x += contact.push.x;
            step.y += contact.push.y;
        }
    }
    const float ratio = Length(step) / Length(step0);
    return ratio <= 2.0f && ratio >= 0.3f && step.x * step0.x + step.y * step0.y >= 0.01f;
}

// Looks again at the adjusted end point: a circle still overlapping (and not left behind) or a
// rectangle corner still too close refuses the step.
bool RTSObject::RecheckStep(const std::vector<CollisionGridEntry>& near, float px, float py, Vector2 step,
                            Vector2& normal)
{
    const float ex = px + step.x;
    const float ey = py + step.y;
    std::vector<CollisionObject*>& found = m_world->BodyScratch();
    found.clear();
    CollisionWorld::CircleHitsIn(near, ex, ey, m_radius, found);
    const size_t count = std::min(found.size(), kStepContacts);
    for (size_t i = 0; i < count; ++i) {
        const CollisionObject& shape = *found[i];
        const float cx = shape.GetX();
        const float cy = shape.GetY();
        if (shape.GetKind() == ShapeKind::Circle) {
            const float reach = static_cast<const CollisionObjectCircle&>(shape).GetRadius() + m_radius;
            const float atEnd = Distance(ex, ey, cx, cy);
            const float atStart = Distance(px, py, cx, cy);
            if (atEnd <= reach - 0.25f && atEnd <= atStart) {
                normal = atStart > 0.0f ? Vector2{(px - cx) / atStart, (py - cy) / atStart} : Vector2{0.0f, 0.0f};
                return false;
            }
        } else {
            const auto& rectangle = static_cast<const CollisionObjectRectangle&>(shape);
            if (LeavesRectangle(rectangle, px, py, step, m_radius)) continue;
            const RectangleContact contact = ContactWithRectangle(
                {ex - cx, ey - cy}, rectangle.GetWidth() / 2.0f, rectangle.GetHeight() / 2.0f, m_radius);
            normal = contact.normal;
            if (contact.corner && contact.cornerDistance < m_radius) return false;
        }
    }
    return true;
}

void RTSObject::MoveTo(float x, float y, RTSObject* target)
{
    if (m_navigator == nullptr) return;
    m_pathState = PathState::Following;
    m_target = target;
    const float low = m_world->MinCoordinate();
    const float high = m_world->MaxCoordinate();
    m_navigator->Start(m_fieldIndex, routeKey, m_x, m_y, ClampedCoordinate(x, low, high),
                       ClampedCoordinate(y, low, high));
    m_motionState = kMotionFree;
    m_pathFindingHit = false;
    Activate();
}

void RTSObject::StopMove()
{
    if (m_pathState != PathState::Following) {
        // A body that follows nothing stands as an obstacle and heads for nobody.
        const RTSObject* targetObject = m_target;
        KW_ASSERT(m_pathFindingHit);
        KW_ASSERT(targetObject == nullptr);
        return;
    }
    m_pathState = PathState::None;
    m_target = nullptr;
    m_navigator->Stop();
    m_motionState = kMotionStopped;
    m_pathFindingHit = true;
    Activate();
}

Vector2 RTSObject::SeparationPush()
{
    Vector2 push{0.0f, 0.0f};
    if (!(separationRadius > 0.0f)) return push;
    std::vector<CollisionObject*>& found = m_world->BodyScratch();
    found.clear();
    m_world->GetCollisionWorld().QueryCircle(m_x, m_y, separationRadius, separationFilter, found);
    for (const CollisionObject* shape : found) {
        if (shape->GetOwner() == nullptr) continue;
        const Vector2 d{m_x - shape->GetOwner()->GetX(), m_y - shape->GetOwner()->GetY()};
        const float distance = Length(d);
        // The body itself and bodies almost on top of it push nothing.
        if (!(distance > m_radius / 2.0f)) continue;
        const float weight = separationStrength * (1.0f - distance / separationRadius) / distance;
        push.x += d.x * weight;
        push.y += d.y * weight;
    }
    const float length = Length(push);
    if (length > 0.0f && std::isfinite(length)) return {push.x / length * separationStrength, push.y / length * separationStrength};
    return {0.0f, 0.0f};
}

void RTSObject::Update()
{
    if (m_navigator == nullptr) return;
    const Vector2 push = SeparationPush();
    if (m_pathState != PathState::Following) return;
    m_navigator->Tick();
    const std::vector<Waypoint>& waypoints = m_navigator->Waypoints();
    if (waypoints.empty()) return;

    float budget = speed;
    size_t i = 0;
    bool moved = false;
    bool near = false;
    while (budget > 0.0f && i < waypoints.size()) {
        const Waypoint w = waypoints[i];
        const Vector2 d{w.x - m_x, w.y - m_y};
        const float distance = Length(d);
        if (distance < kReachedDistance) {
            MoveToClamped(w.x, w.y);
            budget -= distance;
            StepSucceeded();
            ++i;
            moved = true;
            continue;
        }
        Vector2 normal{0.0f, 0.0f};
        if (budget >= distance) {
            if (!Step(d.x, d.y, normal)) {
                StepRefused({d.x / distance * budget, d.y / distance * budget}, normal);
                break;
            }
            if (Distance(m_x, m_y, w.x, w.y) < kSnapDistance) MoveToClamped(w.x, w.y);
            budget -= distance;
            StepSucceeded();
            ++i;
            moved = true;
            continue;
        }
        const Vector2 partial{d.x / distance * budget, d.y / distance * budget};
        if (Step(partial.x + push.x, partial.y + push.y, normal)) {
            StepSucceeded();
            moved = true;
        } else {
            StepRefused(partial, normal);
        }
        break;
    }

    if (!moved) {
        if (m_avoidance.stuckCount >= 2) {
            StopMove();
            return;  // the waypoints are gone with the move
        }
        const int32_t e = m_avoidance.escalation;
        if (i < waypoints.size() && e > 0) {
            const float k = static_cast<float>(e > 6 ? std::max(1, (e - 6) / 6) : 1);
            const float dx = waypoints[i].x - m_x;
            const float dy = waypoints[i].y - m_y;
            if ((m_radius * k) * (m_radius * k) > dx * dx + dy * dy) {
                ++i;
                near = i == waypoints.size();
            }
        }
    }
    m_navigator->Advance(static_cast<int32_t>(i) - 1, {m_x, m_y});
    if (m_navigator->IsWithinGoal({m_x, m_y}) || near) StopMove();
}

void RTSObject::StepSucceeded()
{
    Avoidance& a = m_avoidance;
    switch (a.state) {
    case Avoidance::kNone:
        m_motionState = kMotionFree;
        return;
    case Avoidance::kRecovering:
        ++a.timer;
        ++a.freeSteps;
        if (a.timer >= kRecoveryTicks) a = Avoidance{};
        break;
    default:
        a.state = Avoidance::kRecovering;
        a.timer = 1;
        a.freeSteps = 1;
        break;
    }
    m_motionState = kMotionAvoiding;
}

void RTSObject::StepRefused(Vector2 step, Vector2 normal)
{
    Avoidance& a = m_avoidance;
    switch (a.state) {
    case Avoidance::kNone:
    case Avoidance::kRecovering: {
        const int32_t first = a.side != 0 ? a.side : (step.x * normal.y - step.y * normal.x >= 0.0f ? 2 : 1);
        if (!TrySide(first, step) && !TrySide(OtherSide(first), step)) {
            ++a.stuckCount;
            a.timer = 1;
            a.state = Avoidance::kWaiting;
        }
        break;
    }
    case Avoidance::kWaiting:
        if (++a.timer >= kWaitTicks) {
            a.state = Avoidance::kRecovering;
            a.side = 0;
            a.timer = 0;
        }
        break;
    case Avoidance::kSliding:
        if (!TryPerpendicular(a.side, step)) {
            a.state = Avoidance::kSlidingBack;
            a.timer = 0;
            a.side = OtherSide(a.side);
        }
        ++a.timer;
        ++a.slideTime;
        ++a.escalation;
        if (a.timer >= kSlideTicks) {
            a.state = Avoidance::kSlidingBack;
            a.timer = 0;
            a.side = OtherSide(a.side);
        }
        break;
    case Avoidance::kSlidingBack:
        TryPerpendicular(a.side, step);
        if (++a.timer >= a.slideTime + kSlideTicks) {
            a.timer = 0;
            a.state = Avoidance::kWaiting;
        }
        break;
    }
    m_motionState = kMotionAvoiding;
}

bool RTSObject::TryPerpendicular(int32_t side, Vector2 step)
{
    Vector2 normal{0.0f, 0.0f};
    return side == 1 ? Step(step.y, -step.x, normal) : Step(-step.y, step.x, normal);
}

bool RTSObject::TrySide(int32_t side, Vector2 step)
{
    if (!TryPerpendicular(side, step)) return false;
    Avoidance& a = m_avoidance;
    a.escalation = a.freeSteps > 6 ? 1 : a.escalation + 1;
    a.state = Avoidance::kSliding;
    a.side = side;
    a.timer = 1;
    a.slideTime = 1;
    return true;
}

}  // namespace RTS
