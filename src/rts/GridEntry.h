#pragma once

#include <cstdint>

namespace RTS {

class World;

// A rectangle of a body in the field layers: centre, whole-unit size and the layers (bit i = layer
// i) whose cell counters it raises.
struct GridRect {
    float x = 0.0f;
    float y = 0.0f;
    int32_t width = 0;
    int32_t height = 0;
    int32_t layerMask = 0;
};

// The inclusive cell rectangle a GridRect covers.
struct CellRange {
    int32_t firstColumn;
    int32_t lastColumn;
    int32_t firstRow;
    int32_t lastRow;

    bool operator==(const CellRange&) const = default;
};

// A body's registration in its world's field layers. The body requests positions and sizes; the
// counters follow the registered rectangle, which takes the requested one at the world's next
// update, or at once when a move stays within the same cells.
class GridEntry {
public:
    explicit GridEntry(World& world);
    GridEntry(const GridEntry&) = delete;
    GridEntry& operator=(const GridEntry&) = delete;
    ~GridEntry();

    void SetX(float x);
    void SetY(float y);
    void SetSize(int32_t width, int32_t height);
    void SetLayerMask(int32_t layerMask);

    // Enters the layers at the next world update; nothing when already active.
    void Activate();
    // Leaves the layers at once; nothing when not active.
    void Deactivate();

    bool IsActive() const { return m_active; }
    bool IsPending() const { return m_pending != Pending::None; }
    const GridRect& Registered() const { return m_registered; }
    const GridRect& Requested() const { return m_requested; }

private:
    friend class World;
    enum class Pending { None, Addition, Move };

    void SetCoordinate(float GridRect::*coordinate, float value);
    void RequestMove();

    World& m_world;
    GridRect m_registered;
    GridRect m_requested;
    bool m_active = false;
    Pending m_pending = Pending::None;
};

}  // namespace RTS
