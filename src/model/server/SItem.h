#pragma once

#include <cstdint>

#include "model/server/SObject.h"

namespace KwM::Game {

class SPlayer;

// An item lying on the field until a heroine picks it up. Its object id, given by the world when
// the item is added, is the item id the clients know it by.
class SItem : public SObject {
public:
    void SetPosition(const SPlacementKey& key, float x, float y, float z) final { StorePosition(key, x, y, z); }
    ObjectType GetObjectType() const override { return kObjectItem; }

    virtual uint8_t GetItemKind() const = 0;
    virtual void OnPickUp(SPlayer& heroine) {}

    int32_t displayFrame = 0;
};

}  // namespace KwM::Game
