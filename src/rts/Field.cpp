#include "rts/Field.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "rts/Assert.h"
#include "rts/CellMath.h"

namespace RTS {

namespace {

// The eight steps in the order they are tried: up-left, up, up-right, left, right, down-left, down,
// down-right ("up" is the row above).
constexpr int32_t kStepColumn[8] = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr int32_t kStepRow[8] = {-1, -1, -1, 0, 0, 1, 1, 1};
constexpr bool kDiagonal[8] = {true, false, true, false, false, true, false, true};
// The steps that must be present for a step to be taken: the step itself and, for a diagonal,
// the two orthogonal steps beside it (a blocked one of them closes the corner).
constexpr uint32_t kBesideMask[8] = {1u << 0 | 1u << 1 | 1u << 3, 1u << 1, 1u << 2 | 1u << 1 | 1u << 4, 1u << 3,
                                     1u << 4, 1u << 5 | 1u << 3 | 1u << 6, 1u << 6, 1u << 7 | 1u << 4 | 1u << 6};

// However the heuristic and the reopening of closed cells play together, a search never pops more
// than this many times its expansion limit.
constexpr int32_t kPopsPerExpansion = 16;

constexpr float kNoBest = 1073741824.0f;  // 2^30

// Children per heap node: a shallower heap pops faster than a binary one.
constexpr size_t kHeapArity = 4;

// A layer keeps the results of up to this many recent requests, and of as many before them.
constexpr size_t kMaxResults = 512;

// A heap entry: the bits of f (never negative, so they order as f does; -0 counted as 0) above the
// cell index.
uint64_t HeapKey(float f, int32_t index)
{
    return static_cast<uint64_t>(std::bit_cast<uint32_t>(f + 0.0f)) << 32 | static_cast<uint32_t>(index);
}

bool SameRoute(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t slot = a >> shift & 0xff;
        if (slot != 0 && slot != 0xff && slot == (b >> shift & 0xff)) return true;
    }
    return false;
}

float Finite(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

}  // namespace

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
      m_nodes(static_cast<size_t>(width) * height, Node{}),
      m_distances(static_cast<size_t>(width) * height),
      m_heapSlots(static_cast<size_t>(width) * height, -1)
{
    for (int32_t dr = 0; dr < height; ++dr)
        for (int32_t dc = 0; dc < width; ++dc)
            m_distances[Index(dc, dr)] = static_cast<float>(std::sqrt(static_cast<double>(dc * dc + dr * dr)) * cellSize);
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column)
            m_searchFlags[Padded(column, row)] = (threshold <= 0 ? kBlockedFlag : 0) | kNoKeyFlag;
    for (int32_t step = 0; step < 8; ++step) m_stepOffsets[step] = kStepRow[step] * width + kStepColumn[step];
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column) UpdateSteps(column, row);
}

void Field::SetSearchFlag(int32_t index, uint8_t flag, bool set)
{
    const int32_t column = index % m_width;
    const int32_t row = index / m_width;
    uint8_t& flags = m_searchFlags[Padded(column, row)];
    const uint8_t changed = static_cast<uint8_t>(set ? flags | flag : flags & ~flag);
    if (changed == flags) return;
    flags = changed;
    ++m_version;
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
        for (int32_t step = 0; step < 8; ++step)
            if ((present & kBesideMask[step]) == kBesideMask[step]) steps |= static_cast<uint8_t>(1u << step);
        m_steps[keyed][Index(column, row)] = steps;
    }
}

void Field::SetKey(int32_t index, uint64_t key)
{
    if (m_keys[index] != key) ++m_version;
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
        RebuildClasses();
        found = m_classOfKey.find(key);
        if (found != m_classOfKey.end()) return found->second;
    }
    const auto added = static_cast<uint16_t>(m_classKeys.size());
    m_classKeys.push_back(key);
    m_classOfKey.emplace(key, added);
    m_foreignValid = false;
    return added;
}

void Field::RebuildClasses()
{
    m_classKeys.clear();
    m_classOfKey.clear();
    for (size_t cell = 0; cell < m_keys.size(); ++cell) {
        const auto [entry, added] = m_classOfKey.emplace(m_keys[cell], static_cast<uint16_t>(m_classKeys.size()));
        if (added) m_classKeys.push_back(m_keys[cell]);
        m_keyClasses[cell] = entry->second;
    }
    m_foreignValid = false;
}

void Field::AddToCounters(int32_t firstColumn, int32_t lastColumn, int32_t firstRow, int32_t lastRow, int32_t delta)
{
    for (int32_t row = firstRow; row <= lastRow; ++row) {
        uint16_t* counter = &m_counters[Index(firstColumn, row)];
        for (int32_t column = firstColumn; column <= lastColumn; ++column, ++counter) {
            const int32_t value = *counter + delta;
            KW_ASSERT(value >= 0 && value <= UINT16_MAX);
            *counter = static_cast<uint16_t>(value);
            SetSearchFlag(Index(column, row), kBlockedFlag, value >= m_threshold);
        }
    }
}

int32_t Field::CountBlockedCells(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const
{
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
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

// A cell already open moves up from its place; any other joins at the end.
// Inlined into the expansion, whose loop it is the inner part of.
[[gnu::always_inline]] inline void Field::PushOpen(float f, int32_t index, bool open)
{
    const uint64_t key = HeapKey(f, index);
    size_t slot = open ? static_cast<size_t>(m_heapSlots[index]) : m_open.size();
    if (!open) m_open.push_back(key);
    uint64_t* heap = m_open.data();
    while (slot > 0) {
        const size_t parent = (slot - 1) / kHeapArity;
        const uint64_t above = heap[parent];
        if (above <= key) break;
        Place(slot, above);
        slot = parent;
    }
    Place(slot, key);
}

// Inlined into the search loop.
[[gnu::always_inline]] inline bool Field::PopOpen(int32_t& index)
{
    if (m_open.empty()) return false;
    uint64_t* heap = m_open.data();
    index = CellOf(heap[0]);
    const uint64_t last = m_open.back();
    m_open.pop_back();
    const size_t size = m_open.size();
    if (size == 0) return true;
    size_t slot = 0;
    for (;;) {
        const size_t first = kHeapArity * slot + 1;
        size_t child = first;
        uint64_t least;
        if (first + kHeapArity <= size) {
            // The least of four as a tournament without branches: which child wins cannot be
            // predicted, and pairs compare side by side.
            const uint64_t a = heap[first], b = heap[first + 1], c = heap[first + 2], d = heap[first + 3];
            const uint64_t ab = a < b ? a : b;
            const uint64_t cd = c < d ? c : d;
            const size_t abSlot = a < b ? first : first + 1;
            const size_t cdSlot = c < d ? first + 2 : first + 3;
            least = ab < cd ? ab : cd;
            child = ab < cd ? abSlot : cdSlot;
        } else if (first < size) {
            least = heap[first];
            for (size_t other = first + 1; other < size; ++other) {
                if (heap[other] < least) least = heap[other], child = other;
            }
        } else {
            break;
        }
        if (last <= least) break;
        Place(slot, least);
        slot = child;
    }
    Place(slot, last);
    return true;
}

bool Field::Search::operator==(const Search& other) const
{
    return start == other.start && std::bit_cast<uint32_t>(goalX) == std::bit_cast<uint32_t>(other.goalX) &&
           std::bit_cast<uint32_t>(goalY) == std::bit_cast<uint32_t>(other.goalY) &&
           std::bit_cast<uint32_t>(minRadius) == std::bit_cast<uint32_t>(other.minRadius) &&
           std::bit_cast<uint32_t>(maxRadius) == std::bit_cast<uint32_t>(other.maxRadius) &&
           searcherKey == other.searcherKey && limit == other.limit;
}

size_t Field::SearchHash::operator()(const Search& search) const
{
    uint64_t hash = static_cast<uint32_t>(search.start);
    for (const uint64_t part :
         {uint64_t{std::bit_cast<uint32_t>(search.goalX)}, uint64_t{std::bit_cast<uint32_t>(search.goalY)},
          uint64_t{std::bit_cast<uint32_t>(search.minRadius)}, uint64_t{std::bit_cast<uint32_t>(search.maxRadius)},
          search.searcherKey, uint64_t{static_cast<uint32_t>(search.limit)}})
        hash = (hash ^ part) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(hash ^ hash >> 32);
}

Field::Search Field::SearchOf(const PathRequest& request) const
{
    const float low = 1.0f;
    const float high = static_cast<float>(m_width) * m_cellSize - 1.0f;
    const int32_t startColumn = ClampedTrunc(request.startX / m_cellSize, 0, m_width - 1);
    const int32_t startRow = ClampedTrunc(request.startY / m_cellSize, 0, m_height - 1);
    return {Index(startColumn, startRow),
            ClampedCoordinate(request.goalX, low, high),
            ClampedCoordinate(request.goalY, low, high),
            Finite(request.goalMinRadius),
            Finite(request.goalMaxRadius),
            request.searcherKey,
            request.expansionLimit};
}

void Field::FindPath(const PathRequest& request, PathResult& result)
{
    Run(SearchOf(request), result);
}

void Field::FindPathReusing(const PathRequest& request, PathResult& result)
{
    if (m_resultsVersion != m_version) {
        m_results.clear();
        m_olderResults.clear();
        m_resultsVersion = m_version;
    }
    // The results of the recent requests are kept, and those of the requests before them until
    // the recent ones fill up, so that what is asked again and again stays.
    if (m_results.size() >= kMaxResults) m_olderResults = std::exchange(m_results, {});
    const Search search = SearchOf(request);
    auto found = m_results.find(search);
    if (found == m_results.end()) {
        const auto older = m_olderResults.find(search);
        if (older != m_olderResults.end()) found = m_results.insert(m_olderResults.extract(older)).position;
    }
    if (found != m_results.end()) {
        result.status = found->second.status;
        result.waypoints = found->second.waypoints;
        return;
    }
    Run(search, result);
    m_results.emplace(search, result);
}

void Field::Run(const Search& search, PathResult& result)
{
    const float low = 1.0f;
    const float high = static_cast<float>(m_width) * m_cellSize - 1.0f;
    const float goalX = search.goalX;
    const float goalY = search.goalY;
    const Goal goal{ClampedTrunc(goalX / m_cellSize, 0, m_width - 1), ClampedTrunc(goalY / m_cellSize, 0, m_height - 1),
                    search.minRadius, search.maxRadius};

    ++m_generation;
    m_waypoints.clear();
    m_status = kPathNone;

    const int32_t start = search.start;
    Node& node = Reach(start);
    node.h = Heuristic(start % m_width, start / m_width, goal);
    node.f = node.h;
    PushOpen(node.f, start, false);

    int32_t best = SearchGrid(search.limit, search.searcherKey, goal);
    if (best < 0) best = start;  // a goal ring so wide that no cell ever looked better than none
    BuildWaypoints(best);

    if (m_status == kPathFound) {
        Waypoint& last = m_waypoints.back();
        if (goal.minRadius == 0.0f && goal.maxRadius == 0.0f) {
            last = {goalX, goalY};
        } else {
            const float dx = last.x - goalX;
            const float dy = last.y - goalY;
            const float distance = std::sqrt(dx * dx + dy * dy);
            // On the goal point itself there is no direction to move along: it stays.
            float radius = distance;
            if (distance > goal.maxRadius) radius = goal.maxRadius;
            if (distance < goal.minRadius && distance > 0.0f) radius = goal.minRadius;
            if (radius != distance)
                last = {ClampedCoordinate(goalX + dx / distance * radius, low, high),
                        ClampedCoordinate(goalY + dy / distance * radius, low, high)};
        }
    }
    result.status = m_status;
    result.waypoints = m_waypoints;
}

int32_t Field::SearchGrid(int32_t limit, uint64_t searcherKey, const Goal& goal)
{
    float bestH = kNoBest;
    int32_t best = -1;
    int32_t expansions = 0;
    const int64_t maxPops = static_cast<int64_t>(std::max(limit, 1)) * kPopsPerExpansion;
    const float goalReach = goal.halfWidth + m_cellSize * 0.5f;
    const StepCosts costs = CostsFor(searcherKey);
    const bool keyed = searcherKey != 0;
    int32_t index;
    for (int64_t pops = 0;; ++pops) {
        if (!PopOpen(index)) {
            m_status = kPathNone;
            break;
        }
        const Node& node = m_nodes[index];
        if (node.h < bestH) {
            bestH = node.h;
            best = index;
        }
        if (expansions > limit || pops > maxPops) {
            m_status = kPathLimitExceeded;
            break;
        }
        if (node.h <= goalReach) {
            m_status = kPathFound;
            best = index;
            break;
        }
        Expand(index, expansions, keyed, costs, goal);
    }
    // The cells left open stay as they are: the next search resets every cell it reaches.
    m_open.clear();
    return best;
}

Field::StepCosts Field::CostsFor(uint64_t searcherKey)
{
    const float straight = m_cellSize;
    const float diagonal = std::sqrt(2.0f) * m_cellSize;
    StepCosts costs{};
    for (int32_t step = 0; step < 8; ++step) {
        costs.byStep[0][step] = kDiagonal[step] ? diagonal : straight;
        costs.byStep[1][step] = kDiagonal[step] ? diagonal * 5.0f : straight * 10.0f;
    }
    if (searcherKey == 0) return costs;
    if (!m_foreignValid || m_foreignFor != searcherKey) {
        m_foreignClasses.resize(m_classKeys.size());
        m_anyForeign = false;
        for (size_t c = 0; c < m_classKeys.size(); ++c) {
            m_foreignClasses[c] = KeyRelation(searcherKey, m_classKeys[c]) == 2;
            m_anyForeign = m_anyForeign || m_foreignClasses[c] != 0;
        }
        m_foreignFor = searcherKey;
        m_foreignValid = true;
    }
    costs.anyForeign = m_anyForeign;
    return costs;
}

uint32_t Field::ForeignSteps(int32_t current, uint32_t steps) const
{
    uint32_t foreign = 0;
    for (; steps != 0; steps &= steps - 1) {
        const int32_t step = std::countr_zero(steps);
        foreign |= static_cast<uint32_t>(m_foreignClasses[m_keyClasses[current + m_stepOffsets[step]]]) << step;
    }
    return foreign;
}

void Field::Expand(int32_t current, int32_t& expansions, bool keyed, const StepCosts& costs, const Goal& goal)
{
    ++expansions;
    Node& node = m_nodes[current];
    node.closed = true;
    // Local copies, so that the compiler need not reload them after every store to a record.
    Node* const nodes = m_nodes.data();
    const int32_t generation = m_generation;
    const Goal target = goal;
    const int32_t row = current / m_width;
    const int32_t column = current - row * m_width;
    const float cost = node.f - node.h;
    uint32_t steps = m_steps[keyed][current];
    // The step back onto the parent, the opposite of the arrival: steps s and 7 - s are opposite.
    if (node.parent >= 0) steps &= ~(1u << (7 - node.direction));
    const uint32_t foreign = costs.anyForeign ? ForeignSteps(current, steps) : 0;
    for (; steps != 0; steps &= steps - 1) {
        const int32_t step = std::countr_zero(steps);
        const int32_t index = current + m_stepOffsets[step];
        const float stepCost = costs.byStep[foreign >> step & 1u][step];
        Node& next = nodes[index];
        if (next.generation == generation) {
            // Reached before, so open or closed: only a cheaper way changes it.
            const float f = cost + stepCost + next.h;
            if (!(f < next.f)) continue;
            const bool open = !next.closed;
            if (!open) --expansions;  // reopened: its expansion is given back
            next.f = f;
            next.parent = static_cast<int16_t>(current);
            next.direction = static_cast<uint8_t>(step);
            next.closed = false;
            PushOpen(f, index, open);
        } else {
            const float h = Heuristic(column + kStepColumn[step], row + kStepRow[step], target);
            const float f = cost + stepCost + h;
            next = Node{f, h, generation, static_cast<int16_t>(current), static_cast<uint8_t>(step), false};
            PushOpen(f, index, false);
        }
    }
}

void Field::BuildWaypoints(int32_t best)
{
    // The parent links lead back to the start.
    m_cells.clear();
    for (int32_t cell = best; cell >= 0 && m_cells.size() < m_nodes.size(); cell = m_nodes[cell].parent)
        m_cells.push_back(cell);
    std::reverse(m_cells.begin(), m_cells.end());
    if (m_cells.size() == 1) {
        m_waypoints.push_back(Centre(best));
        return;
    }
    uint8_t direction = m_nodes[m_cells[1]].direction;
    for (size_t i = 1; i + 1 < m_cells.size(); ++i) {
        const uint8_t next = m_nodes[m_cells[i + 1]].direction;
        if (next == direction) continue;
        m_waypoints.push_back(Centre(m_cells[i]));
        direction = next;
    }
    m_waypoints.push_back(Centre(m_cells.back()));
}

}  // namespace RTS
