#pragma once

#include <cstdint>

#include "model/common/ObjectType.h"
#include "model/common/ReferenceObject.h"

namespace KwM::Game {

class SWorld;

// Any object of the server world. Positions are (x, y, z) with y the height: x and z lie on the
// ground, and a body takes x as its x and z as its y. An object enters and leaves a world only
// through SWorld::AddObject and SWorld::RemoveObject; it must have left before it is destroyed.
class SObject : public ReferenceObject {
public:
    ~SObject() override;

    virtual void SetPosition(float x, float y, float z) = 0;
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

    float x = 0.0f;
    float y = 0.0f;  // height
    float z = 0.0f;
    int32_t age = 0;
    int32_t objectId = -1;
    int32_t fieldNumber = -1;
    bool announced = false;  // its creation record has been sent to the clients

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
