#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "rts/PathRequest.h"

namespace RTS {

// One field layer over the world's cells: a counter of the standing bodies on each cell (a cell is
// blocked for path search once it reaches the threshold) and a 64-bit key per cell that tells
// where bodies of the layer may walk (0: nowhere). Cells are row-major: index = row x width +
// column. The layer also keeps the reusable state of the path searches run on it.
class Field {
public:
    Field(int32_t width, int32_t height, float cellSize, int32_t threshold);

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    float CellSize() const { return m_cellSize; }
    int32_t Threshold() const { return m_threshold; }

    int32_t Index(int32_t column, int32_t row) const { return row * m_width + column; }
    int32_t Counter(int32_t index) const { return m_counters[index]; }
    bool IsBlocked(int32_t index) const { return m_counters[index] >= m_threshold; }
    uint64_t Key(int32_t index) const { return m_keys[index]; }
    void SetKey(int32_t index, uint64_t key);

    // Adds delta (+1 or -1) to the counters of the inclusive cell rectangle.
    void AddToCounters(int32_t firstColumn, int32_t lastColumn, int32_t firstRow, int32_t lastRow, int32_t delta);

    // Blocked cells in the inclusive rectangle of the two corners, given in any order and clamped
    // into the layer.
    int32_t CountBlockedCells(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;

    // 0: the searcher may not enter the cell; 1: a cell of the searcher's routes; 2: a foreign
    // route. A key names up to six route numbers 1 ... 254: bytes 0 to 2 of each 32-bit half.
    static int32_t KeyRelation(uint64_t searcherKey, uint64_t cellKey)
    {
        if (cellKey == 0) return 0;
        if (cellKey == searcherKey) return 1;
        return SharesRoute(searcherKey, cellKey) ? 1 : 2;
    }

    // An A* search over the layer's cells in eight directions, never cutting a blocked corner.
    void FindPath(const PathRequest& request, PathResult& result);
    // The same search, answered with the result that an equal request got while the layer has not
    // changed since: a request is equal when it has the same start cell, goal point, radii, key and
    // limit. A crowd that re-plans together from shared cells searches once per cell.
    void FindPathReusing(const PathRequest& request, PathResult& result);

    // The waypoints and status of the last search that ran.
    const std::vector<Waypoint>& Waypoints() const { return m_waypoints; }
    int32_t Status() const { return m_status; }

private:
    static constexpr uint8_t kBlockedFlag = 1;
    static constexpr uint8_t kNoKeyFlag = 2;

    static bool SharesRoute(uint64_t searcherKey, uint64_t cellKey);

    // A cell's search record. A cell whose record carries an earlier search's generation has not
    // been reached yet; one that has is open (waiting in the heap) or closed (expanded).
    struct Node {
        float f;
        float h;
        int32_t generation;
        int16_t parent;  // a cell index, -1 for none
        uint8_t direction;
        bool closed;
    };
    struct Goal {
        Goal(int32_t column, int32_t row, float minRadius, float maxRadius)
            : column(column), row(row), minRadius(minRadius), maxRadius(maxRadius),
              halfWidth((maxRadius - minRadius) * 0.5f)
        {
        }

        int32_t column;
        int32_t row;
        float minRadius;
        float maxRadius;
        float halfWidth;  // half the ring's width
    };
    // A request as the search reads it, with the start as a cell and the goal and radii as they are
    // clamped, so that requests that search alike are equal (their numbers compared bit for bit).
    struct Search {
        int32_t start;
        float goalX;
        float goalY;
        float minRadius;
        float maxRadius;
        uint64_t searcherKey;
        int32_t limit;

        bool operator==(const Search& other) const;
    };
    struct SearchHash {
        size_t operator()(const Search& search) const;
    };
    // What the steps of one search cost, [onto a foreign route][step], and whether any cell's key
    // is a foreign route to the searcher at all.
    struct StepCosts {
        float byStep[2][8];
        bool anyForeign;
    };

    // The record of a cell the search reaches for the first time.
    Node& Reach(int32_t index)
    {
        Node& node = m_nodes[index];
        node = Node{0.0f, 0.0f, m_generation, -1, 0, false};
        return node;
    }
    // |D - middle of the goal ring|, with D the table distance to the goal cell.
    float Heuristic(int32_t column, int32_t row, const Goal& goal) const
    {
        const int32_t dc = column > goal.column ? column - goal.column : goal.column - column;
        const int32_t dr = row > goal.row ? row - goal.row : goal.row - row;
        const float d = m_distances[Index(dc, dr)];
        const float h = d - goal.minRadius - goal.halfWidth;
        return h < 0.0f ? -h : h;
    }
    Search SearchOf(const PathRequest& request) const;
    void Run(const Search& search, PathResult& result);
    int32_t SearchGrid(int32_t limit, uint64_t searcherKey, const Goal& goal);
    void Expand(int32_t current, int32_t& expansions, bool keyed, const StepCosts& steps, const Goal& goal);
    StepCosts CostsFor(uint64_t searcherKey);
    uint32_t ForeignSteps(int32_t current, uint32_t steps) const;
    void PushOpen(float f, int32_t index, bool open);
    bool PopOpen(int32_t& index);
    static int32_t CellOf(uint64_t key) { return static_cast<int32_t>(key & 0xffffffffu); }
    void Place(size_t slot, uint64_t key)
    {
        m_open[slot] = key;
        m_heapSlots[CellOf(key)] = static_cast<int32_t>(slot);
    }
    void BuildWaypoints(int32_t best);
    Waypoint Centre(int32_t index) const;
    int32_t Padded(int32_t column, int32_t row) const { return (row + 1) * m_paddedWidth + column + 1; }
    void SetSearchFlag(int32_t index, uint8_t flag, bool set);
    // The steps from the cell, for both kinds of searcher, from the flags of the cells round it.
    void UpdateSteps(int32_t column, int32_t row);
    // The key classes of the cells: cells of one key share a class, so that a search weighs a
    // class once instead of every cell it meets.
    uint16_t ClassOf(uint64_t key);
    void RebuildClasses();

    int32_t m_width;
    int32_t m_height;
    float m_cellSize;
    int32_t m_threshold;
    // 16 bits: a crowd of more than 255 bodies on one cell must not wrap round to "free".
    std::vector<uint16_t> m_counters;
    std::vector<uint64_t> m_keys;
    // What a search needs to know of a cell at a glance (kBlockedFlag, kNoKeyFlag), on a grid
    // with a border of one cell that carries both, so that neighbours need no bounds checks.
    std::vector<uint8_t> m_searchFlags;
    int32_t m_paddedWidth;
    // The steps a searcher may take from each cell, bit s for step s: the cell it leads to may be
    // entered, and for a diagonal both cells beside it too. [0]: searchers without a key (blocked
    // cells are closed to them); [1]: keyed searchers (cells without a key are closed as well).
    std::vector<uint8_t> m_steps[2];
    std::array<int32_t, 8> m_stepOffsets{};  // the index difference of each step

    std::vector<uint16_t> m_keyClasses;  // by cell
    std::vector<uint64_t> m_classKeys;   // by class
    std::unordered_map<uint64_t, uint16_t> m_classOfKey;
    // For the searcher key of m_foreignFor: whether each class is a foreign route to it; computed
    // again when the key or the classes change.
    std::vector<uint8_t> m_foreignClasses;
    uint64_t m_foreignFor = 0;
    bool m_foreignValid = false;
    bool m_anyForeign = false;

    // Path search state, reused by every search on the layer.
    std::vector<Node> m_nodes;
    int32_t m_generation = 0;
    std::vector<float> m_distances;  // [row difference x width + column difference]
    // The open list: a 4-ary min-heap of the bits of f above the cell index, so that it orders by
    // f, then by index, holding each open cell once: an improved cell moves up in place.
    std::vector<uint64_t> m_open;
    std::vector<int32_t> m_heapSlots;  // by cell, the place of an open cell in m_open
    std::vector<int32_t> m_cells;
    std::vector<Waypoint> m_waypoints;
    int32_t m_status = kPathNone;

    // Counts the changes after which a search may come out differently: of a cell's flags or key.
    uint64_t m_version = 0;
    // The results of the searches run since the layer's last change, by request.
    std::unordered_map<Search, PathResult, SearchHash> m_results;
    std::unordered_map<Search, PathResult, SearchHash> m_olderResults;
    uint64_t m_resultsVersion = 0;
};

}  // namespace RTS
