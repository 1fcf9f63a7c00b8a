#include "rts/GridEntry.h"

#include "rts/World.h"

namespace RTS {

GridEntry::GridEntry(World& world) : m_world(world) {}

GridEntry::~GridEntry()
{
    Deactivate();
}

void GridEntry::SetX(float x)
{
    SetCoordinate(&GridRect::x, x);
}

void GridEntry::SetY(float y)
{
    SetCoordinate(&GridRect::y, y);
}

void GridEntry::SetCoordinate(float GridRect::*coordinate, float value)
{
    if (value == m_requested.*coordinate) return;
    m_requested.*coordinate = value;
    // Within the same cells the counters stay as they are, so the move needs no update. The cells
    // are those of the registered size: a size change still waiting is the pending move's to make,
    // and the registered rectangle must keep naming the cells that were counted.
    GridRect moved = m_registered;
    moved.*coordinate = value;
    if (m_world.CellRangeOf(moved) == m_world.CellRangeOf(m_registered)) {
        m_registered.*coordinate = value;
        return;
    }
    RequestMove();
}

void GridEntry::SetSize(int32_t width, int32_t height)
{
    if (width == m_requested.width && height == m_requested.height) return;
    m_requested.width = width;
    m_requested.height = height;
    RequestMove();
}

void GridEntry::SetLayerMask(int32_t layerMask)
{
    if (layerMask == m_requested.layerMask) return;
    m_requested.layerMask = layerMask;
    RequestMove();
}

void GridEntry::RequestMove()
{
    if (!m_active || m_pending != Pending::None) return;
    m_pending = Pending::Move;
    m_world.m_pendingMoves.push_back(this);
}

void GridEntry::Activate()
{
    // A second activation would count the body twice.
    if (m_active) return;
    m_active = true;
    m_pending = Pending::Addition;
    m_world.m_pendingAdditions.push_back(this);
}

void GridEntry::Deactivate()
{
    // Only what was registered is unregistered, so counters never fall below their true value.
    if (!m_active) return;
    if (m_pending == Pending::Addition) {
        m_world.Unqueue(m_world.m_pendingAdditions, *this);
    } else {
        if (m_pending == Pending::Move) m_world.Unqueue(m_world.m_pendingMoves, *this);
        m_world.Register(m_registered, -1);
    }
    m_active = false;
    m_pending = Pending::None;
}

}  // namespace RTS
