#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "rts/PathRequest.h"
#include "rts/PathSearch.h"
#include "rts/PathSearchPool.h"

namespace RTS {

// One field layer over the world's cells: a counter of the standing bodies on each cell (a cell is
// blocked for path search once it reaches the threshold) and a 64-bit key per cell that tells
// where bodies of the layer may walk (0: nowhere). Cells are row-major: index = row x width +
// column. The layer also keeps the reusable state of the path searches run on it.
class Field {
public:
    Field(int32_t width, int32_t height, float cellSize, int32_t threshold);
    // Its search state refers to it.
    Field(const Field&) = delete;
    Field& operator=(const Field&) = delete;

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

    // Adds to jobs the searches of the requests that FindPathReusing has no result for yet, each
    // once, so that the pool may run them ahead; their results come back through KeepPrepared.
    void CollectMissing(const std::vector<PathRequest>& requests, std::vector<PathSearchPool::Job>& jobs);
    // Keeps the result of a search for FindPathReusing: its own, or one collected while the layer
    // has not changed since, which gives the same as if it had searched itself.
    void Keep(const SearchInput& search, PathResult result);

    // The waypoints and status of the last search that ran.
    const std::vector<Waypoint>& Waypoints() const { return m_search.Waypoints(); }
    int32_t Status() const { return m_search.Status(); }

private:
    friend class PathSearch;

    // The eight steps in the order they are tried: up-left, up, up-right, left, right, down-left,
    // down, down-right ("up" is the row above).
    static constexpr int32_t kStepColumn[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
    static constexpr int32_t kStepRow[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
    static constexpr uint8_t kBlockedFlag = 1;
    static constexpr uint8_t kNoKeyFlag = 2;

    static bool SharesRoute(uint64_t searcherKey, uint64_t cellKey);

    SearchInput SearchOf(const PathRequest& request) const;
    // Drops the kept results when the layer has changed since they were found.
    void ForgetChangedResults();
    // The kept result of the search, or nullptr.
    const PathResult* KeptResult(const SearchInput& search);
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
    // Counts the changes of the key classes, after which a search weighs them again.
    uint64_t m_classesVersion = 0;

    std::vector<float> m_distances;  // [row difference x width + column difference]
    // The state of the searches run one after another on the layer.
    PathSearch m_search;

    // Counts the changes after which a search may come out differently: of a cell's flags or key.
    uint64_t m_version = 0;
    // The results of the searches run since the layer's last change, by request.
    std::unordered_map<SearchInput, PathResult, SearchInputHash> m_results;
    std::unordered_map<SearchInput, PathResult, SearchInputHash> m_olderResults;
    uint64_t m_resultsVersion = 0;
};

}  // namespace RTS
