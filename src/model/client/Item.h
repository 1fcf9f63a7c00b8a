#pragma once

#include <cstdint>

#include "model/client/Object.h"

namespace KwM::Game {

// The client mirror of an item on the field.
class Item : public Object {
public:
    void SetPosition(const PlacementKey& key, float newX, float newY, float newZ) final
    {
        StorePosition(key, newX, newY, newZ);
    }
    ObjectType GetObjectType() const override { return kObjectItem; }
    virtual uint8_t GetItemKind() const = 0;

    int32_t itemId = -1;
};

// The power-up (item kind 0): its picture turns through four frames, two seconds each.
class ItemPowerUp : public Item {
public:
    static constexpr uint8_t kKind = 0;

    // The frame follows the age the server reports; the step does not advance it.
    void Update() override { displayFrame = (age / 120) % 4; }
    uint8_t GetItemKind() const override { return kKind; }

    int32_t displayFrame = 0;
};

}  // namespace KwM::Game
