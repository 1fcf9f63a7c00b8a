/*
 * Ties the field layers, the path searches over them and the shapes' collision world together.
 * Grid entries wait in two queues until Update turns their rectangles into cell ranges and adds
 * them to the counters of each layer in their mask, so a queued change does not count before the
 * next Update. Path requests go to the layer, which may answer from a kept result; PreparePaths
 * computes such results ahead on the pool, and they serve only while the layer stays unchanged.
 */
#include "rts/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "base/Assert.h"
#include "rts/CellMath.h"
#include "rts/RTSObject.h"

namespace RTS {

namespace {

// Fewer searches than this are left to run one after another when they are asked.
constexpr size_t kMinPreparedSearches = 32;

}  // namespace

World::World(float cellSize) : m_cellSize(cellSize), m_collisionWorld(kWidth * cellSize) {}

void World::Release()
{
    KW_ASSERT(m_referenceCount > 0);
    // Deletes the object from inside its own method, so nothing may touch a member after this
    // line.
    if (--m_referenceCount == 0) delete this;
}

Field& World::GetFieldGroup(int32_t index)
{
    KW_ASSERT(index >= 0 && index < kMaxFields);
    // Growing to a high index leaves null layers below it: asking for 3 first gives four slots
    // with only the last filled. That is why the loops over the layers test for null.
    if (static_cast<size_t>(index) >= m_fields.size()) m_fields.resize(index + 1);
    if (m_fields[index] == nullptr) m_fields[index] = std::make_unique<Field>(kWidth, kHeight, m_cellSize, 1);
    return *m_fields[index];
}

Field* World::GetField(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_fields.size()) return nullptr;
    return m_fields[index].get();
}

void World::WriteFieldCell(int32_t layerMask, int32_t column, int32_t row, uint32_t keyLow, uint32_t keyHigh)
{
    if (column < 0 || column >= kWidth || row < 0 || row >= kHeight) return;
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined.
    const uint64_t key = (static_cast<uint64_t>(keyHigh) << 32) | keyLow;
    for (int32_t i = 0; i < FieldCount(); ++i)
        if ((layerMask >> i & 1) != 0 && m_fields[i] != nullptr) m_fields[i]->SetKey(m_fields[i]->Index(column, row), key);
}

int32_t World::CountBlockedCells(int32_t fieldIndex, int32_t x0, int32_t y0, int32_t x1, int32_t y1) const
{
    const Field* field = GetField(fieldIndex);
    return field != nullptr ? field->CountBlockedCells(x0, y0, x1, y1) : 0;
}

void World::FindPath(int32_t fieldIndex, const PathRequest& request, PathResult& result)
{
    Field* field = GetField(fieldIndex);
    if (field == nullptr) {
        std::fprintf(stderr, "World::FindPath: no field layer at index %d\n", static_cast<int>(fieldIndex));
        result.status = kPathNone;
        result.waypoints.clear();
        return;
    }
    field->FindPathReusing(request, result);
}

void World::PreparePaths(std::span<const std::vector<PathRequest>> byLayer)
{
    std::vector<PathSearchPool::Job> jobs;
    for (size_t layer = 0; layer < byLayer.size(); ++layer) {
        Field* field = GetField(static_cast<int32_t>(layer));
        if (field != nullptr) field->CollectMissing(byLayer[layer], jobs);
    }
    // The collected jobs are dropped here without loss, since FindPath runs each search when it is
    // asked.
    if (jobs.size() < kMinPreparedSearches) return;
    std::vector<PathResult> results;
    m_searchPool.RunAll(jobs, results);
    // Results pair with jobs by index, and each goes back to the layer its job came from.
    for (size_t i = 0; i < jobs.size(); ++i) jobs[i].field->Keep(jobs[i].input, std::move(results[i]));
}

void World::GatherCollisions()
{
    m_collidedBodies.clear();
    m_collidedOwners.clear();
    for (RTSObject* body : m_collisionWorld.ResultOwners()) {
        m_collidedBodies.push_back(body);
        // A null body still gets an entry, which keeps both lists aligned index by index.
        m_collidedOwners.push_back(body != nullptr ? body->GetOwner() : nullptr);
    }
}

CellRange World::CellRangeOf(const GridRect& rect) const
{
    // trunc of an edge, minus one when the far edge lies exactly on a border, clamped.
    const auto cell = [this](float edge, int32_t last, bool farEdge) {
        // With cells of 32, a rectangle at x 48 and width 32 has edges 32 and 64. The near edge
        // gives column 1; the far one gives 2, lies on the border and drops to 1, so one column is
        // covered. A far edge at 0 drops to -1 and is clamped back to 0.
        float q = std::trunc(edge / m_cellSize);
        if (farEdge && edge == q * m_cellSize) q -= 1.0f;
        return ClampedTrunc(q, 0, last);
    };
    const float halfWidth = static_cast<float>(rect.width / 2);
    const float halfHeight = static_cast<float>(rect.height / 2);
    return {cell(rect.x - halfWidth, kWidth - 1, false), cell(rect.x + halfWidth, kWidth - 1, true),
            cell(rect.y - halfHeight, kHeight - 1, false), cell(rect.y + halfHeight, kHeight - 1, true)};
}

void World::Register(const GridRect& rect, int32_t delta)
{
    const CellRange range = CellRangeOf(rect);
    for (int32_t i = 0; i < FieldCount(); ++i) {
        if ((rect.layerMask >> i & 1) == 0 || m_fields[i] == nullptr) continue;
        m_fields[i]->AddToCounters(range.firstColumn, range.lastColumn, range.firstRow, range.lastRow, delta);
    }
}

void World::Unqueue(std::vector<GridEntry*>& list, GridEntry& entry)
{
    const auto found = std::find(list.begin(), list.end(), &entry);
    // The entry must be in the list, as the next line writes through the iterator. The last entry
    // fills the gap, so removal changes the order of the queue.
    KW_ASSERT(found != list.end());
    *found = list.back();
    list.pop_back();
}

void World::Update()
{
    for (GridEntry* entry : m_pendingAdditions) {
        Register(entry->m_requested, +1);
        entry->m_registered = entry->m_requested;
        entry->m_pending = GridEntry::Pending::None;
    }
    m_pendingAdditions.clear();
    for (GridEntry* entry : m_pendingMoves) {
        // Subtracts the rectangle counted earlier, not the requested one; taking away other cells
        // than were added would leave the counters wrong from then on.
        Register(entry->m_registered, -1);
        Register(entry->m_requested, +1);
        entry->m_registered = entry->m_requested;
        entry->m_pending = GridEntry::Pending::None;
    }
    m_pendingMoves.clear();
    m_collisionWorld.Update();
}

}  // namespace RTS
