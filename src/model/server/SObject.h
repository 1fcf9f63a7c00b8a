#pragma once

#include <cstdint>

#include "model/common/GroundCoordinate.h"
#include "model/common/ObjectType.h"
#include "model/common/ReferenceObject.h"

namespace KwM::Game {

class SCharactor;
class SPlacementKey;
class SWorld;
class ServerBullet;

class SObject;
// Written by the world's objects, units and shots alone.
using SCoordinate = GroundCoordinate<SObject, SCharactor, ServerBullet>;

// Any object of the server world. Positions are (x, y, z) with y the height: x and z lie on the
// ground, and a body takes x as its x and z as its y. An object enters and leaves a world only
// through SWorld::AddObject and SWorld::RemoveObject; it must have left before it is destroyed.
class SObject : public ReferenceObject {
public:
    ~SObject() override;

    // Puts the object at the point; only the world's doors hold the key (SPlacementKey.h).
    virtual void SetPosition(const SPlacementKey& key, float x, float y, float z) = 0;
    // A world refuses the object when this is false.
    virtual bool CanAdd(SWorld& world) { return true; }
    // Right after a world accepted the object.
    virtual void CreateBody() {}
    // When the world removes the object.
    virtual void DestroyBody() {}
    // After the world pointer was cleared.
    virtual void OnDetached(SWorld& formerWorld) {}
    // One server tick.
    virtual void Update() { ++age; }
    // On every change of the world's game state.
    virtual void OnStateChanged() {}
    virtual ObjectType GetObjectType() const = 0;

    SWorld* GetWorld() const { return world_; }
    int32_t GetIndex() const { return index_; }

    SCoordinate x;
    float y = 0.0f;  // height
    SCoordinate z;
    int32_t age = 0;
    int32_t objectId = -1;
    int32_t fieldNumber = -1;
    bool announced = false;  // its creation record has been sent to the clients

protected:
    // What SetPosition stores, under the same key.
    void StorePosition(const SPlacementKey& key, float newX, float newY, float newZ)
    {
        x = newX;
        y = newY;
        z = newZ;
    }

private:
    friend class SWorld;
    template <class, class, class>
    friend class FieldStore;  // attaches and detaches the objects of each field

    // Set by the world's field: the world (one reference held while set) and the place in its group.
    void AttachTo(SWorld& world, int32_t index);
    // Leaves the world: index and world cleared, OnDetached, the world's reference released.
    void Detach();

    SWorld* world_ = nullptr;
    int32_t index_ = -1;
};

}  // namespace KwM::Game
