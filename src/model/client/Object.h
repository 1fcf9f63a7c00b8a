#pragma once

#include <cstdint>

#include "model/common/GroundCoordinate.h"
#include "model/common/ObjectType.h"
#include "model/common/ReferenceObject.h"

namespace KwM::Game {

class Charactor;
class ClientBullet;
class PlacementKey;
class World;

class Object;
// Written by the world's objects, units and shots alone.
using Coordinate = GroundCoordinate<Object, Charactor, ClientBullet>;

// Any object of a client world: a mirror of a server object or an object of the client's own
// (its simulated bullets). Positions are (x, y, z) with y the height: x and z lie on the ground,
// and a body takes x as its x and z as its y. An object enters and leaves a world only through
// World::AddObject and World::RemoveObject; it must have left before it is destroyed.
class Object : public ReferenceObject {
public:
    ~Object() override;

    // Puts the object at the point; only the world's doors hold the key (PlacementKey.h).
    virtual void SetPosition(const PlacementKey& key, float x, float y, float z) = 0;
    // A world refuses the object when this is false.
    virtual bool CanAdd(World& world) { return true; }
    // Right after a world accepted the object.
    virtual void CreateBody() {}
    // When the world removes the object.
    virtual void DestroyBody() {}
    // After the world pointer was cleared.
    virtual void OnDetached(World& formerWorld) {}
    // One client step.
    virtual void Update() { ++age; }
    virtual ObjectType GetObjectType() const = 0;

    World* GetWorld() const { return world_; }
    int32_t GetIndex() const { return index_; }

    Coordinate x;
    float y = 0.0f;  // height
    Coordinate z;
    int32_t age = 0;
    int32_t fieldNumber = 0;

protected:
    // What SetPosition stores, under the same key.
    void StorePosition(const PlacementKey& key, float newX, float newY, float newZ)
    {
        x = newX;
        y = newY;
        z = newZ;
    }

private:
    friend class World;
    template <class, class, class>
    friend class FieldStore;  // attaches and detaches the objects of each field

    // Set by the world's field: the world (one reference held while set) and the place in its group.
    void AttachTo(World& world, int32_t index);
    // Leaves the world: index and world cleared, OnDetached, the world's reference released.
    void Detach();

    World* world_ = nullptr;
    int32_t index_ = -1;
};

}  // namespace KwM::Game
