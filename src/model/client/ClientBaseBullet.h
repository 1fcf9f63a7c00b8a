#pragma once

#include <cstdint>

#include "model/client/Object.h"
#include "model/common/Notice.h"

namespace KwM::Game {

// A bullet of a client world: either simulated here (ClientBullet) or only shown for the server
// (ClientRenderedBullet). The views follow its direction and size and hear of its hits.
class ClientBaseBullet : public Object {
public:
    void SetPosition(const PlacementKey& key, float newX, float newY, float newZ) final
    {
        StorePosition(key, newX, newY, newZ);
    }
    void Update() override
    {
        if (age == 0) RecordStart();
        ++age;
    }
    ObjectType GetObjectType() const override { return kObjectBullet; }
    virtual uint8_t GetBulletKind() const = 0;

    float directionX = 0.0f;
    float directionZ = 0.0f;
    int32_t objectId = -1;
    float startX = 0.0f;
    float startY = 0.0f;
    float startZ = 0.0f;
    float sizeFactor = 1.0f;
    bool flag = false;
    ObjectNotice<ClientBaseBullet&> onHit;

protected:
    void RecordStart()
    {
        startX = x;
        startY = y;
        startZ = z;
    }
};

}  // namespace KwM::Game
