#include "rts/Field.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "rts/Assert.h"
#include "rts/CellMath.h"

namespace RTS {

Field::Field(int32_t width, int32_t height, float cellSize, int32_t threshold)
    : m_width(width),
      m_height(height),
      m_cellSize(cellSize),
      m_threshold(threshold),
      m_counters(static_cast<size_t>(width) * height, 0),
      m_keys(static_cast<size_t>(width) * height, 0),
      m_searchFlags(static_cast<size_t>(width + 2) * (height + 2), kBlockedFlag | kNoKeyFlag),
      m_paddedWidth(width + 2),
      m_nodes(static_cast<size_t>(width) * height, Node{}),
      m_distances(static_cast<size_t>(width) * height)
{
    for (int32_t dr = 0; dr < height; ++dr)
        for (int32_t dc = 0; dc < width; ++dc)
            m_distances[Index(dc, dr)] = static_cast<float>(std::sqrt(static_cast<double>(dc * dc + dr * dr)) * cellSize);
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column)
            m_searchFlags[Padded(column, row)] = (threshold <= 0 ? kBlockedFlag : 0) | kNoKeyFlag;
}

void Field::SetSearchFlag(int32_t index, uint8_t flag, bool set)
{
    uint8_t& flags = m_searchFlags[Padded(index % m_width, index / m_width)];
    flags = static_cast<uint8_t>(set ? flags | flag : flags & ~flag);
}

void Field::SetKey(int32_t index, uint64_t key)
{
    m_keys[index] = key;
    SetSearchFlag(index, kNoKeyFlag, key == 0);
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

// The open list is a 4-ary min-heap ordered by f, then by cell index, holding each open cell
// once: an improved cell moves up in place instead of leaving a stale entry behind, so a search
// pops each open cell exactly when the order says.
void Field::PushOpen(float f, int32_t index)
{
    const HeapEntry entry{f, index};
    const int32_t open = m_nodes[index].heapSlot;
    size_t slot = open >= 0 ? static_cast<size_t>(open) : m_open.size();
    if (slot == m_open.size()) m_open.push_back(entry);
    while (slot > 0) {
        const size_t parent = (slot - 1) / kHeapArity;
        if (!(entry < m_open[parent])) break;
        PlaceInHeap(slot, m_open[parent]);
        slot = parent;
    }
    PlaceInHeap(slot, entry);
}

bool Field::PopOpen(HeapEntry& top)
{
    if (m_open.empty()) return false;
    top = m_open.front();
    m_nodes[top.index].heapSlot = -1;
    const HeapEntry last = m_open.back();
    m_open.pop_back();
    if (m_open.empty()) return true;
    size_t slot = 0;
    for (;;) {
        const size_t first = kHeapArity * slot + 1;
        if (first >= m_open.size()) break;
        size_t child = first;
        const size_t end = std::min(first + kHeapArity, m_open.size());
        for (size_t other = first + 1; other < end; ++other)
            if (m_open[other] < m_open[child]) child = other;
        if (!(m_open[child] < last)) break;
        PlaceInHeap(slot, m_open[child]);
        slot = child;
    }
    PlaceInHeap(slot, last);
    return true;
}

void Field::FindPath(const PathRequest& request, PathResult& result)
{
    const float low = 1.0f;
    const float high = static_cast<float>(m_width) * m_cellSize - 1.0f;
    const float goalX = ClampedCoordinate(request.goalX, low, high);
    const float goalY = ClampedCoordinate(request.goalY, low, high);
    const Goal goal{ClampedTrunc(goalX / m_cellSize, 0, m_width - 1), ClampedTrunc(goalY / m_cellSize, 0, m_height - 1),
                    Finite(request.goalMinRadius), Finite(request.goalMaxRadius)};

    ++m_generation;
    m_waypoints.clear();
    m_status = kPathNone;

    const int32_t startColumn = ClampedTrunc(request.startX / m_cellSize, 0, m_width - 1);
    const int32_t startRow = ClampedTrunc(request.startY / m_cellSize, 0, m_height - 1);
    const int32_t start = Index(startColumn, startRow);
    Node& node = Reach(start);
    node.h = Heuristic(startColumn, startRow, goal);
    node.f = node.h;
    PushOpen(node.f, start);

    int32_t best = SearchGrid(request.expansionLimit, request.searcherKey, goal);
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
    HeapEntry entry;
    for (int64_t pops = 0;; ++pops) {
        if (!PopOpen(entry)) {
            m_status = kPathNone;
            break;
        }
        const Node& node = m_nodes[entry.index];
        if (node.h < bestH) {
            bestH = node.h;
            best = entry.index;
        }
        if (expansions > limit || pops > maxPops) {
            m_status = kPathLimitExceeded;
            break;
        }
        if (node.h <= goalReach) {
            m_status = kPathFound;
            best = entry.index;
            break;
        }
        Expand(entry.index, expansions, searcherKey, goal);
    }
    // The cells left open keep their heap slots: the next search resets every cell it reaches.
    m_open.clear();
    return best;
}

uint32_t Field::PresentSteps(int32_t column, int32_t row, uint64_t searcherKey) const
{
    // The border of the flags grid stands for the outside.
    const uint8_t absent = searcherKey != 0 ? kBlockedFlag | kNoKeyFlag : kBlockedFlag;
    const uint8_t* flags = &m_searchFlags[Padded(column, row)];
    uint32_t present = 0;
    for (int32_t step = 0; step < 8; ++step)
        present |= static_cast<uint32_t>((flags[kStepRow[step] * m_paddedWidth + kStepColumn[step]] & absent) == 0)
                   << step;
    return present;
}

uint32_t Field::ForeignSteps(int32_t current, uint32_t present, uint64_t searcherKey) const
{
    uint32_t foreign = 0;
    if (searcherKey == 0) return foreign;
    for (int32_t step = 0; step < 8; ++step) {
        if ((present >> step & 1u) == 0) continue;
        const uint64_t key = m_keys[current + kStepRow[step] * m_width + kStepColumn[step]];
        if (KeyRelation(searcherKey, key) == 2) foreign |= 1u << step;
    }
    return foreign;
}

void Field::Expand(int32_t current, int32_t& expansions, uint64_t searcherKey, const Goal& goal)
{
    ++expansions;
    Node& node = m_nodes[current];
    node.closed = true;
    // Local copies, so that the compiler need not reload them after every store to a record.
    const int32_t width = m_width;
    const int32_t generation = m_generation;
    const Goal target = goal;
    const int32_t row = current / width;
    const int32_t column = current - row * width;
    const float cost = node.f - node.h;
    const int32_t parent = node.parent;
    const float straight = m_cellSize;
    const float diagonal = std::sqrt(2.0f) * m_cellSize;
    // [foreign][diagonal]
    const float stepCosts[2][2] = {{straight, diagonal}, {straight * 10.0f, diagonal * 5.0f}};

    // The diagonals need both cells beside them.
    const uint32_t present = PresentSteps(column, row, searcherKey);
    const uint32_t foreign = ForeignSteps(current, present, searcherKey);
    for (int32_t step = 0; step < 8; ++step) {
        if ((present & kBesideMask[step]) != kBesideMask[step]) continue;
        const int32_t c = column + kStepColumn[step];
        const int32_t r = row + kStepRow[step];
        const int32_t index = r * width + c;
        if (index == parent) continue;
        const float stepCost = stepCosts[foreign >> step & 1u][kDiagonal[step]];

        Node& next = m_nodes[index];
        float f;
        if (next.generation == generation) {
            // Reached before, so open or closed: only a cheaper way changes it.
            f = cost + stepCost + next.h;
            if (!(f < next.f)) continue;
            if (next.closed) --expansions;  // reopened: its expansion is given back
        } else {
            Reach(index).h = Heuristic(c, r, target);
            f = cost + stepCost + next.h;
        }
        next.closed = false;
        next.parent = static_cast<int16_t>(current);
        next.direction = static_cast<uint8_t>(step);
        next.f = f;
        PushOpen(f, index);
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
