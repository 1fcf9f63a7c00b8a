/*
 * Turns body counts and walking keys into the step tables that path searches read, and keeps
 * finished results for requests that come again. AddToCounters and SetKey change the layer; both
 * go through SetSearchFlag, which refreshes the steps around a changed cell and raises m_version.
 * The reusing calls compare that version with the one their kept results belong to, and drop them
 * when it differs. Key classes have a version of their own, which makes PathSearch weigh them
 * again.
 */
#include "rts/Field.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "base/Assert.h"
#include "rts/CellMath.h"

namespace RTS {

namespace {

// The steps that must be present for a step to be taken: the step itself and, for a diagonal,
// the two orthogonal steps beside it (a blocked one of them closes the corner).
constexpr uint32_t kBesideMask[8] = {1u << 0 | 1u << 1 | 1u << 3, 1u << 1, 1u << 2 | 1u << 1 | 1u << 4, 1u << 3,
                                     1u << 4, 1u << 5 | 1u << 3 | 1u << 6, 1u << 6, 1u << 7 | 1u << 4 | 1u << 6};

// A layer keeps the results of up to this many recent requests, and of as many before them.
constexpr size_t kMaxResults = 512;

// Bytes are compared place by place, and 0 and 0xff match nothing. 0x0305 and 0x0309 share the 3
// in byte 1, but 0x0305 and 0x0503 share nothing, though both hold 3 and 5. The top byte is
// ignored.
bool SameRoute(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t slot = a >> shift & 0xff;
        if (slot != 0 && slot != 0xff && slot == (b >> shift & 0xff)) return true;
    }
    return false;
}

// A NaN or infinite radius would spoil every heuristic value of the search, so it counts as 0.
float FiniteOrZero(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

}  // namespace

// m_search takes pointers into the step, class and distance tables while it is constructed, so
// those must be declared before it and must never be resized.
Field::Field(int32_t width, int32_t height, float cellSize, int32_t threshold)
    : m_width(width),
      m_height(height),
      m_cellSize(cellSize),
      m_threshold(threshold),
      m_counters(static_cast<size_t>(width) * height, 0),
      m_keys(static_cast<size_t>(width) * height, 0),
      m_searchFlags(static_cast<size_t>(width + 2) * (height + 2), kBlockedFlag | kNoKeyFlag),
      m_paddedWidth(width + 2),
      m_steps{std::vector<uint8_t>(static_cast<size_t>(width) * height), std::vector<uint8_t>(static_cast<size_t>(width) * height)},
      m_keyClasses(static_cast<size_t>(width) * height, 0),
      m_classKeys{0},
      m_classOfKey{{0, 0}},
      m_distances(static_cast<size_t>(width) * height),
      m_search(*this)
{
    for (int32_t dr = 0; dr < height; ++dr)
        for (int32_t dc = 0; dc < width; ++dc)
            m_distances[Index(dc, dr)] = static_cast<float>(std::sqrt(static_cast<double>(dc * dc + dr * dr)) * cellSize);
    // Only the inner cells are rewritten; the border keeps both flags from the initializer.
    // Counters start at 0, so a threshold of 0 or less blocks every cell from the start.
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column)
            m_searchFlags[Padded(column, row)] = (threshold <= 0 ? kBlockedFlag : 0) | kNoKeyFlag;
    for (int32_t step = 0; step < 8; ++step) m_stepOffsets[step] = kStepRow[step] * width + kStepColumn[step];
    // This needs a pass of its own, since UpdateSteps reads the flags of neighbours in later rows
    // too.
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column) UpdateSteps(column, row);
}

void Field::SetSearchFlag(int32_t index, uint8_t flag, bool set)
{
    const int32_t column = index % m_width;
    const int32_t row = index / m_width;
    uint8_t& flags = m_searchFlags[Padded(column, row)];
    const uint8_t changed = static_cast<uint8_t>(set ? flags | flag : flags & ~flag);
    // An unchanged flag must not raise the version, or each body that moves would throw away the
    // kept results.
    if (changed == flags) return;
    flags = changed;
    ++m_version;
    // The steps of a cell depend on its neighbours' flags and not on its own, so the eight cells
    // around this one are refreshed and the cell itself is not. A searcher can therefore still
    // step out of a blocked cell.
    for (int32_t step = 0; step < 8; ++step) {
        const int32_t c = column + kStepColumn[step];
        const int32_t r = row + kStepRow[step];
        if (c >= 0 && c < m_width && r >= 0 && r < m_height) UpdateSteps(c, r);
    }
}

void Field::UpdateSteps(int32_t column, int32_t row)
{
    const uint8_t* flags = &m_searchFlags[Padded(column, row)];
    for (int32_t keyed = 0; keyed < 2; ++keyed) {
        // The border of the flags grid stands for the outside.
        const uint8_t absent = keyed != 0 ? kBlockedFlag | kNoKeyFlag : kBlockedFlag;
        uint32_t present = 0;
        for (int32_t step = 0; step < 8; ++step)
            present |= static_cast<uint32_t>((flags[kStepRow[step] * m_paddedWidth + kStepColumn[step]] & absent) == 0)
                       << step;
        uint8_t steps = 0;
        // A blocked cell to the right (step 4) also removes both diagonals that pass it, so bits
        // 2, 4 and 7 are cleared.
        for (int32_t step = 0; step < 8; ++step)
            if ((present & kBesideMask[step]) == kBesideMask[step]) steps |= static_cast<uint8_t>(1u << step);
        m_steps[keyed][Index(column, row)] = steps;
    }
}

void Field::SetKey(int32_t index, uint64_t key)
{
    // Going from one nonzero key to another leaves kNoKeyFlag as it is, so SetSearchFlag would not
    // notice the change; it is counted here.
    if (m_keys[index] != key) ++m_version;
    // The key must be stored before ClassOf runs, because a rebuild there collects the classes
    // from m_keys.
    m_keys[index] = key;
    m_keyClasses[index] = ClassOf(key);
    SetSearchFlag(index, kNoKeyFlag, key == 0);
}

uint16_t Field::ClassOf(uint64_t key)
{
    auto found = m_classOfKey.find(key);
    if (found != m_classOfKey.end()) return found->second;
    // Keys written over others leave classes that no cell uses; drop them before running out.
    if (m_classKeys.size() > UINT16_MAX) {
        // The rebuild finds the new key in its cell already, so the second lookup normally ends
        // the call.
        RebuildClasses();
        found = m_classOfKey.find(key);
        if (found != m_classOfKey.end()) return found->second;
    }
    const auto added = static_cast<uint16_t>(m_classKeys.size());
    m_classKeys.push_back(key);
    m_classOfKey.emplace(key, added);
    ++m_classesVersion;
    return added;
}

void Field::RebuildClasses()
{
    m_classKeys.clear();
    m_classOfKey.clear();
    for (size_t cell = 0; cell < m_keys.size(); ++cell) {
        // The size before the insertion is the next free number. Keys 7, 0, 7 give the cells
        // classes 0, 1, 0 and the class list 7, 0.
        const auto [entry, added] = m_classOfKey.emplace(m_keys[cell], static_cast<uint16_t>(m_classKeys.size()));
        if (added) m_classKeys.push_back(m_keys[cell]);
        m_keyClasses[cell] = entry->second;
    }
    // Class numbers may now stand for other keys, so a table indexed by them has to be worked out
    // again.
    ++m_classesVersion;
}

// The rectangle must lie inside the layer, as nothing is clamped here.
void Field::AddToCounters(int32_t firstColumn, int32_t lastColumn, int32_t firstRow, int32_t lastRow, int32_t delta)
{
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        uint16_t* counter = &m_counters[Index(firstColumn, row)];
        for (int32_t column = firstColumn; column <= lastColumn; ++column, ++counter) {
            const int32_t value = *counter + delta;
            KW_ASSERT(value >= 0 && value <= UINT16_MAX);
            *counter = static_cast<uint16_t>(value);
            // This does work only when the count crosses the threshold: with a threshold of 2,
            // going from 1 to 2 blocks the cell and going from 2 to 3 changes nothing.
            SetSearchFlag(Index(column, row), kBlockedFlag, value >= m_threshold);
        }
    }
}

int32_t Field::CountBlockedCells(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const
{
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    // Clamping each side separately leaves a rectangle outside the layer empty: in a layer 10
    // wide, columns 12 to 15 become 12 to 9, and the count is 0.
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, m_width - 1);
    y1 = std::min(y1, m_height - 1);
    int32_t count = 0;
    for (int32_t row = y0; row <= y1; ++row)
        for (int32_t column = x0; column <= x1; ++column)
            if (IsBlocked(Index(column, row))) ++count;
    return count;
}


bool Field::SharesRoute(uint64_t searcherKey, uint64_t cellKey)
{
    return SameRoute(static_cast<uint32_t>(searcherKey), static_cast<uint32_t>(cellKey)) ||
           SameRoute(static_cast<uint32_t>(searcherKey >> 32), static_cast<uint32_t>(cellKey >> 32));
}

Waypoint Field::Centre(int32_t index) const
{
    return {(static_cast<float>(index % m_width) + 0.5f) * m_cellSize,
            (static_cast<float>(index / m_width) + 0.5f) * m_cellSize};
}

// Every request passes through here, so the searches that are run, kept and collected are all
// compared in the same reduced form.
SearchInput Field::SearchOf(const PathRequest& request) const
{
    const float low = 1.0f;
    const float high = static_cast<float>(m_width) * m_cellSize - 1.0f;
    const int32_t startColumn = ClampedTrunc(request.startX / m_cellSize, 0, m_width - 1);
    const int32_t startRow = ClampedTrunc(request.startY / m_cellSize, 0, m_height - 1);
    return {Index(startColumn, startRow),
            ClampedCoordinate(request.goalX, low, high),
            ClampedCoordinate(request.goalY, low, high),
            FiniteOrZero(request.goalMinRadius),
            FiniteOrZero(request.goalMaxRadius),
            request.searcherKey,
            request.expansionLimit};
}

// Neither reads nor fills the kept results.
void Field::FindPath(const PathRequest& request, PathResult& result)
{
    m_search.Run(SearchOf(request), result);
}

void Field::ForgetChangedResults()
{
    if (m_resultsVersion == m_version) return;
    m_results.clear();
    m_olderResults.clear();
    m_resultsVersion = m_version;
}

const PathResult* Field::KeptResult(const SearchInput& search)
{
    // The results of the recent requests are kept, and those of the requests before them until
    // the recent ones fill up, so that what is asked again and again stays.
    if (m_results.size() >= kMaxResults) m_olderResults = std::exchange(m_results, {});
    auto found = m_results.find(search);
    if (found == m_results.end()) {
        const auto older = m_olderResults.find(search);
        // The map node itself moves over, so no waypoints are copied. The check above left room
        // for it, which holds each map to 512 results.
        if (older != m_olderResults.end()) found = m_results.insert(m_olderResults.extract(older)).position;
    }
    return found != m_results.end() ? &found->second : nullptr;
}

void Field::Keep(const SearchInput& search, PathResult result)
{
    // Results may be handed in one after another with no lookup between them, so the limit is
    // checked here as well.
    if (m_results.size() >= kMaxResults) m_olderResults = std::exchange(m_results, {});
    // An equal search that is already in the recent map keeps its first result.
    m_results.emplace(search, std::move(result));
}

void Field::FindPathReusing(const PathRequest& request, PathResult& result)
{
    ForgetChangedResults();
    const SearchInput search = SearchOf(request);
    if (const PathResult* kept = KeptResult(search)) {
        // The result is copied out, since the kept one may be dropped by a later call. Waypoints()
        // and Status() still describe the last search that ran.
        result.status = kept->status;
        result.waypoints = kept->waypoints;
        return;
    }
    m_search.Run(search, result);
    Keep(search, result);
}

void Field::CollectMissing(const std::vector<PathRequest>& requests, std::vector<PathSearchPool::Job>& jobs)
{
    ForgetChangedResults();
    std::unordered_set<SearchInput, SearchInputHash> seen;
    for (const PathRequest& request : requests) {
        const SearchInput search = SearchOf(request);
        // Jobs are appended to what the caller passes in and hold a pointer to this layer, so it
        // must outlive them. Duplicates are recognised within one call only.
        if (KeptResult(search) == nullptr && seen.insert(search).second) jobs.push_back({this, search});
    }
}

}  // namespace RTS
