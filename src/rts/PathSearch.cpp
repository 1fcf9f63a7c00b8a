#include "rts/PathSearch.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "rts/CellMath.h"
#include "rts/Field.h"

namespace RTS {

namespace {

constexpr bool kDiagonal[8] = {true, false, true, false, false, true, false, true};

// However the heuristic and the reopening of closed cells play together, a search never pops more
// than this many times its expansion limit.
constexpr int32_t kPopsPerExpansion = 16;

constexpr float kNoBest = 1073741824.0f;  // 2^30

// Children per heap node: a shallower heap pops faster than a binary one.
constexpr size_t kHeapArity = 4;

// The heap's places past its end hold this, which orders after every entry.
constexpr uint64_t kNoEntry = UINT64_MAX;

// A heap entry: the bits of f (never negative, so they order as f does; -0 counted as 0) above the
// cell index.
uint64_t HeapKey(float f, int32_t index)
{
    return static_cast<uint64_t>(std::bit_cast<uint32_t>(f + 0.0f)) << 32 | static_cast<uint32_t>(index);
}

}  // namespace

bool SearchInput::operator==(const SearchInput& other) const
{
    return start == other.start && std::bit_cast<uint32_t>(goalX) == std::bit_cast<uint32_t>(other.goalX) &&
           std::bit_cast<uint32_t>(goalY) == std::bit_cast<uint32_t>(other.goalY) &&
           std::bit_cast<uint32_t>(minRadius) == std::bit_cast<uint32_t>(other.minRadius) &&
           std::bit_cast<uint32_t>(maxRadius) == std::bit_cast<uint32_t>(other.maxRadius) &&
           searcherKey == other.searcherKey && limit == other.limit;
}

size_t SearchInputHash::operator()(const SearchInput& search) const
{
    uint64_t hash = static_cast<uint32_t>(search.start);
    for (const uint64_t part :
         {uint64_t{std::bit_cast<uint32_t>(search.goalX)}, uint64_t{std::bit_cast<uint32_t>(search.goalY)},
          uint64_t{std::bit_cast<uint32_t>(search.minRadius)}, uint64_t{std::bit_cast<uint32_t>(search.maxRadius)},
          search.searcherKey, uint64_t{static_cast<uint32_t>(search.limit)}})
        hash = (hash ^ part) * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(hash ^ hash >> 32);
}

PathSearch::PathSearch(const Field& field)
    : m_field(field),
      m_width(field.Width()),
      m_cellSize(field.CellSize()),
      m_stepsOf{field.m_steps[0].data(), field.m_steps[1].data()},
      m_keyClasses(field.m_keyClasses.data()),
      m_distances(field.m_distances.data()),
      m_nodes(static_cast<size_t>(field.Width()) * field.Height(), Node{}),
      m_open(static_cast<size_t>(field.Width()) * field.Height() + kHeapArity, kNoEntry),
      m_heapSlots(static_cast<size_t>(field.Width()) * field.Height(), -1),
      m_rowOffsets(static_cast<size_t>(field.Height())),
      m_columnOffsets(static_cast<size_t>(field.Width())),
      m_rowDivisor((uint64_t{1} << 32) / static_cast<uint64_t>(field.Width()) + 1)
{
    for (int32_t step = 0; step < 8; ++step)
        m_stepOffsets[step] = Field::kStepRow[step] * m_width + Field::kStepColumn[step];
}

// |D - middle of the goal ring|, with D the table distance to the goal cell.
inline float PathSearch::Heuristic(int32_t column, int32_t row, const Goal& goal) const
{
    const float d = m_distances[m_rowOffsets[row] + m_columnOffsets[column]];
    // fabs rather than a branch on the sign, which a ring goal makes unpredictable; it differs
    // only for -0, which every sum and comparison takes as 0.
    return std::fabs(d - goal.minRadius - goal.halfWidth);
}

// A cell already open moves up from its place; any other joins at the end.
// Inlined into the expansion, whose loop it is the inner part of.
[[gnu::always_inline]] inline void PathSearch::OpenHeap::Push(float f, int32_t index, bool open)
{
    // Chosen without a branch: whether the cell is open cannot be predicted.
    const size_t slot = open ? static_cast<size_t>(slots[index]) : size;
    size += !open;
    Rise(slot, HeapKey(f, index));
}

// Puts the entry into the heap at the slot or above it.
[[gnu::always_inline]] inline void PathSearch::OpenHeap::Rise(size_t slot, uint64_t key)
{
    while (slot > 0) {
        const size_t parent = (slot - 1) / kHeapArity;
        const uint64_t above = entries[parent];
        if (above <= key) break;
        Place(slot, above);
        slot = parent;
    }
    Place(slot, key);
}

// The hole at the top sinks to the bottom along the least children, then the last entry rises
// into it from there: it seldom rises far, so the way down needs no comparison with it, and which
// child is least is worked out without branches, since it cannot be predicted.
// Inlined into the search loop.
[[gnu::always_inline]] inline bool PathSearch::OpenHeap::Pop(int32_t& index)
{
    if (size == 0) return false;
    index = CellOf(entries[0]);
    const uint64_t last = entries[--size];
    entries[size] = kNoEntry;
    size_t slot = 0;
    for (size_t first = 1; first < size; first = kHeapArity * slot + 1) {
        // Places past the end hold kNoEntry, so every node has four children to compare.
        const uint64_t a = entries[first], b = entries[first + 1], c = entries[first + 2], d = entries[first + 3];
        const uint64_t ab = a < b ? a : b;
        const uint64_t cd = c < d ? c : d;
        const size_t abSlot = a < b ? first : first + 1;
        const size_t cdSlot = c < d ? first + 2 : first + 3;
        Place(slot, ab < cd ? ab : cd);
        slot = ab < cd ? abSlot : cdSlot;
    }
    if (slot < size) Rise(slot, last);  // unless the entry taken was the last
    return true;
}

void PathSearch::Run(const SearchInput& search, PathResult& result)
{
    const float low = 1.0f;
    const float high = static_cast<float>(m_width) * m_cellSize - 1.0f;
    const float goalX = search.goalX;
    const float goalY = search.goalY;
    const Goal goal{ClampedTrunc(goalX / m_cellSize, 0, m_width - 1), ClampedTrunc(goalY / m_cellSize, 0, m_field.Height() - 1),
                    search.minRadius, search.maxRadius};

    ++m_generation;
    m_waypoints.clear();
    m_status = kPathNone;

    for (int32_t row = 0; row < m_field.Height(); ++row) m_rowOffsets[row] = std::abs(row - goal.row) * m_width;
    for (int32_t column = 0; column < m_width; ++column) m_columnOffsets[column] = std::abs(column - goal.column);
    const int32_t start = search.start;
    Node& node = Reach(start);
    node.h = Heuristic(start % m_width, start / m_width, goal);
    node.f = node.h;

    int32_t best = SearchGrid(start, search.limit, search.searcherKey, goal);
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

int32_t PathSearch::SearchGrid(int32_t start, int32_t limit, uint64_t searcherKey, const Goal& goal)
{
    // Held here rather than in members, so that the compiler need not reload them after every
    // store to the heap.
    OpenHeap open{m_open.data(), m_heapSlots.data(), 0};
    open.Push(m_nodes[start].f, start, false);
    float bestH = kNoBest;
    int32_t best = -1;
    int32_t expansions = 0;
    const int64_t maxPops = static_cast<int64_t>(std::max(limit, 1)) * kPopsPerExpansion;
    const float goalReach = goal.halfWidth + m_cellSize * 0.5f;
    const StepCosts costs = CostsFor(searcherKey);
    const bool keyed = searcherKey != 0;
    int32_t index;
    for (int64_t pops = 0;; ++pops) {
        if (!open.Pop(index)) {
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
        Expand(index, expansions, keyed, costs, goal, open);
    }
    // The cells left open stay as they are: the next search resets every cell it reaches.
    std::fill_n(m_open.begin(), open.size, kNoEntry);
    return best;
}

PathSearch::StepCosts PathSearch::CostsFor(uint64_t searcherKey)
{
    const float straight = m_cellSize;
    const float diagonal = std::sqrt(2.0f) * m_cellSize;
    StepCosts costs{};
    for (int32_t step = 0; step < 8; ++step) {
        costs.byStep[0][step] = kDiagonal[step] ? diagonal : straight;
        costs.byStep[1][step] = kDiagonal[step] ? diagonal * 5.0f : straight * 10.0f;
    }
    if (searcherKey == 0) return costs;
    const std::vector<uint64_t>& classKeys = m_field.m_classKeys;
    if (m_foreignClassesVersion != m_field.m_classesVersion || m_foreignFor != searcherKey) {
        m_foreignClasses.resize(classKeys.size());
        m_anyForeign = false;
        for (size_t c = 0; c < classKeys.size(); ++c) {
            m_foreignClasses[c] = Field::KeyRelation(searcherKey, classKeys[c]) == 2;
            m_anyForeign = m_anyForeign || m_foreignClasses[c] != 0;
        }
        m_foreignFor = searcherKey;
        m_foreignClassesVersion = m_field.m_classesVersion;
    }
    costs.anyForeign = m_anyForeign;
    return costs;
}

uint32_t PathSearch::ForeignSteps(int32_t current, uint32_t steps) const
{
    uint32_t foreign = 0;
    for (; steps != 0; steps &= steps - 1) {
        const int32_t step = std::countr_zero(steps);
        foreign |= static_cast<uint32_t>(m_foreignClasses[m_keyClasses[current + m_stepOffsets[step]]]) << step;
    }
    return foreign;
}

// Inlined into the search loop, so that what the search keeps for every expansion stays at hand.
[[gnu::always_inline]] inline void PathSearch::Expand(int32_t current, int32_t& expansions, bool keyed, const StepCosts& costs, const Goal& goal,
                                                     OpenHeap& open)
{
    ++expansions;
    Node& node = m_nodes[current];
    node.closed = true;
    // Local copies, so that the compiler need not reload them after every store to a record.
    Node* const nodes = m_nodes.data();
    const int32_t generation = m_generation;
    const Goal target = goal;
    const int32_t row = static_cast<int32_t>(static_cast<uint64_t>(current) * m_rowDivisor >> 32);
    const int32_t column = current - row * m_width;
    const float cost = node.f - node.h;
    uint32_t steps = m_stepsOf[keyed][current];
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
            const bool wasOpen = !next.closed;
            if (!wasOpen) --expansions;  // reopened: its expansion is given back
            next.f = f;
            next.parent = static_cast<int16_t>(current);
            next.direction = static_cast<uint8_t>(step);
            next.closed = false;
            open.Push(f, index, wasOpen);
        } else {
            const float h = Heuristic(column + Field::kStepColumn[step], row + Field::kStepRow[step], target);
            const float f = cost + stepCost + h;
            next = Node{f, h, generation, static_cast<int16_t>(current), static_cast<uint8_t>(step), false};
            open.Push(f, index, false);
        }
    }
}

void PathSearch::BuildWaypoints(int32_t best)
{
    // The parent links lead back to the start.
    m_cells.clear();
    for (int32_t cell = best; cell >= 0 && m_cells.size() < m_nodes.size(); cell = m_nodes[cell].parent)
        m_cells.push_back(cell);
    std::reverse(m_cells.begin(), m_cells.end());
    if (m_cells.size() == 1) {
        m_waypoints.push_back(m_field.Centre(best));
        return;
    }
    uint8_t direction = m_nodes[m_cells[1]].direction;
    for (size_t i = 1; i + 1 < m_cells.size(); ++i) {
        const uint8_t next = m_nodes[m_cells[i + 1]].direction;
        if (next == direction) continue;
        m_waypoints.push_back(m_field.Centre(m_cells[i]));
        direction = next;
    }
    m_waypoints.push_back(m_field.Centre(m_cells.back()));
}

}  // namespace RTS
