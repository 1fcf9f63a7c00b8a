#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "rts/CollisionWorld.h"
#include "rts/Field.h"
#include "rts/GridEntry.h"
#include "rts/PathRequest.h"
#include "rts/PathSearchPool.h"
#include "rts/Releaser.h"

namespace RTS {

// The spatial core of one game world: 64 x 64 cells, up to 32 field layers over them, the bodies'
// registration in those layers and the collision world of their shapes. Held by pointer with a
// plain reference count: the game world that creates it holds the first reference and every body
// on it one more. Used by one thread only.
class World {
public:
    static constexpr int32_t kWidth = 64;
    static constexpr int32_t kHeight = 64;
    static constexpr int32_t kMaxFields = 32;

    explicit World(float cellSize);
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    void AddRef() { ++m_referenceCount; }
    void Release();
    int32_t ReferenceCount() const { return m_referenceCount; }

    int32_t Width() const { return kWidth; }
    int32_t Height() const { return kHeight; }
    float CellSize() const { return m_cellSize; }
    // The lowest and highest coordinate a body may stand on.
    float MinCoordinate() const { return 1.0f; }
    float MaxCoordinate() const { return kWidth * m_cellSize - 1.0f; }

    // The layer at index 0 ... 31, created (threshold 1) when missing.
    Field& GetFieldGroup(int32_t index);
    // The layer at index, or nullptr when there is none.
    Field* GetField(int32_t index) const;
    int32_t FieldCount() const { return static_cast<int32_t>(m_fields.size()); }

    // Sets the key of the cell in every existing layer whose bit is in layerMask; a cell outside
    // the grid is ignored.
    void WriteFieldCell(int32_t layerMask, int32_t column, int32_t row, uint32_t keyLow, uint32_t keyHigh);
    // Blocked cells of the layer in the inclusive cell rectangle of two corners given in any order;
    // 0 when there is no such layer.
    int32_t CountBlockedCells(int32_t fieldIndex, int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;

    // Runs the path search on the layer, or gives the result an equal request got while the layer
    // has not changed since (Field::FindPathReusing). A layer that does not exist is the caller's
    // fault: it is reported on standard error and the result says no search ran (status 2, no
    // waypoints).
    void FindPath(int32_t fieldIndex, const PathRequest& request, PathResult& result);

    // Runs the searches of the requests, byLayer[i] on layer i, side by side on the pool ahead of
    // the FindPath calls that will ask them while the layers stay as they are (Field::
    // CollectMissing). A request that is never asked costs only its time; what FindPath gives
    // stays the same. A few searches are not worth waking the pool for: they run when asked.
    void PreparePaths(std::span<const std::vector<PathRequest>> byLayer);

    // Applies the pending registrations, then re-files the moved shapes. Once per tick, before
    // the objects move.
    void Update();

    // After a collecting query into the collision world's results: the bodies owning the shapes
    // found, and beside each its owner (the game object), in query order.
    void GatherCollisions();
    const std::vector<RTSObject*>& CollidedBodies() const { return m_collidedBodies; }
    const std::vector<void*>& CollidedOwners() const { return m_collidedOwners; }
    // Scratch list for the queries of the bodies' own steps, kept apart from the results that game
    // code reads.
    std::vector<CollisionObject*>& BodyScratch() { return m_bodyScratch; }
    // Scratch list of the shapes near a body's step (CollisionWorld::CollectNear).
    std::vector<CollisionGridEntry>& NearScratch() { return m_nearScratch; }

    CollisionWorld& GetCollisionWorld() { return m_collisionWorld; }
    const CollisionWorld& GetCollisionWorld() const { return m_collisionWorld; }

    // The cells a rectangle covers: half sizes in whole units, a right or bottom edge exactly on a
    // cell border does not cover the next cell, everything clamped into the grid.
    CellRange CellRangeOf(const GridRect& rect) const;

private:
    friend class GridEntry;

    ~World() = default;

    void Register(const GridRect& rect, int32_t delta);
    static void Unqueue(std::vector<GridEntry*>& list, GridEntry& entry);

    int32_t m_referenceCount = 1;
    float m_cellSize;
    std::vector<std::unique_ptr<Field>> m_fields;
    CollisionWorld m_collisionWorld;
    std::vector<RTSObject*> m_collidedBodies;
    std::vector<void*> m_collidedOwners;
    std::vector<CollisionObject*> m_bodyScratch;
    std::vector<CollisionGridEntry> m_nearScratch;
    std::vector<GridEntry*> m_pendingAdditions;
    std::vector<GridEntry*> m_pendingMoves;
    PathSearchPool m_searchPool;  // its threads start with the first prepared requests
};

using WorldHandle = Handle<World>;

}  // namespace RTS
