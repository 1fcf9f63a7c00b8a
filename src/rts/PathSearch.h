#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "rts/PathRequest.h"

namespace RTS {

class Field;

// A request as the search reads it, with the start as a cell and the goal and radii as they are
// clamped, so that requests that search alike are equal (their numbers compared bit for bit).
struct SearchInput {
    int32_t start;
    float goalX;
    float goalY;
    float minRadius;
    float maxRadius;
    uint64_t searcherKey;
    int32_t limit;

    bool operator==(const SearchInput& other) const;
};

struct SearchInputHash {
    size_t operator()(const SearchInput& search) const;
};

// The working state of A* searches over a field layer's cells in eight directions, never cutting
// a blocked corner. The search only reads the layer, so that searches with states of their own
// may run side by side on one unchanging layer; their results are the same as one after another.
class PathSearch {
public:
    explicit PathSearch(const Field& field);

    void Run(const SearchInput& search, PathResult& result);

    // The waypoints and status of the last search that ran.
    const std::vector<Waypoint>& Waypoints() const { return m_waypoints; }
    int32_t Status() const { return m_status; }

private:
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
    float Heuristic(int32_t column, int32_t row, const Goal& goal) const;
    // The open list: a 4-ary min-heap of the bits of f above the cell index, so that it orders by
    // f, then by index, holding each open cell once: an improved cell moves up in place. Its
    // places past the end hold kNoEntry.
    struct OpenHeap {
        uint64_t* entries;  // room for every cell and the children of the last
        int32_t* slots;     // by cell, the place of an open cell in entries
        size_t size;

        void Push(float f, int32_t index, bool open);
        bool Pop(int32_t& index);
        void Rise(size_t slot, uint64_t key);
        static int32_t CellOf(uint64_t key) { return static_cast<int32_t>(key & 0xffffffffu); }
        void Place(size_t slot, uint64_t key)
        {
            entries[slot] = key;
            slots[CellOf(key)] = static_cast<int32_t>(slot);
        }
    };

    int32_t SearchGrid(int32_t start, int32_t limit, uint64_t searcherKey, const Goal& goal);
    void Expand(int32_t current, int32_t& expansions, bool keyed, const StepCosts& steps, const Goal& goal,
                OpenHeap& open);
    StepCosts CostsFor(uint64_t searcherKey);
    uint32_t ForeignSteps(int32_t current, uint32_t steps) const;
    void BuildWaypoints(int32_t best);

    const Field& m_field;
    int32_t m_width;
    float m_cellSize;
    // The layer's tables that never move, read straight from the hot loop.
    const uint8_t* m_stepsOf[2];
    const uint16_t* m_keyClasses;
    const float* m_distances;
    std::array<int32_t, 8> m_stepOffsets{};
    std::vector<Node> m_nodes;
    int32_t m_generation = 0;
    // The storage of the open list (OpenHeap), every place of it kNoEntry between searches.
    std::vector<uint64_t> m_open;
    std::vector<int32_t> m_heapSlots;
    // For the goal of the search running: by row and by column, the place in m_distances of the
    // distance to the goal's row or column.
    std::vector<int32_t> m_rowOffsets;
    std::vector<int32_t> m_columnOffsets;
    // 2^32 / width, rounded up: a cell index times it, shifted down by 32, is the row, exactly for
    // every index below 2^16 (the parent links hold no more).
    uint64_t m_rowDivisor;
    std::vector<int32_t> m_cells;
    std::vector<Waypoint> m_waypoints;
    int32_t m_status = kPathNone;
    // For the searcher key of m_foreignFor and the layer's key classes as they were at
    // m_foreignClassesVersion: whether each class is a foreign route to it.
    std::vector<uint8_t> m_foreignClasses;
    uint64_t m_foreignFor = 0;
    uint64_t m_foreignClassesVersion = UINT64_MAX;
    bool m_anyForeign = false;
};

}  // namespace RTS
