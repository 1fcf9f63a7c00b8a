#pragma once

#include <cstdint>
#include <set>

#include "model/server/SObject.h"

namespace KwM::Game {

class SCharactor;

// The authoritative bullet: the base of every server bullet kind. Each tick it moves by its
// velocity, damages what its hit area touches on its target side by the server's damage rule
// and calls the kind's hit hook, until it has made its hits, outlived its lifetime or left the
// field. A kind sets its values from its bullet set and overrides GetBulletKind, and OnHit for its
// effect.
class ServerBullet : public SObject {
public:
    // How far outside the field a bullet may fly before it is removed.
    static constexpr float kFieldMargin = 64.0f;
    static constexpr uint8_t kPlayersSide = 0;  // hits hostile enemies
    static constexpr uint8_t kEnemiesSide = 1;  // hits heroines and turned enemies

    void SetPosition(const SPlacementKey& key, float x, float y, float z) final { StorePosition(key, x, y, z); }
    void Update() override;
    ObjectType GetObjectType() const override { return kObjectBullet; }

    // A character this bullet has just damaged.
    virtual void OnHit(SCharactor& character) {}
    virtual uint8_t GetBulletKind() const = 0;

    // Forgets what it hit, so that a kind may hit everything again.
    void ClearHits() { hits.clear(); }
    size_t HitCount() const { return hits.size(); }

    float directionX = 0.0f;
    float directionZ = 0.0f;
    int32_t attacker = -1;  // the shooter's player number
    float velocityX = 0.0f;
    float velocityY = 0.0f;
    float velocityZ = 0.0f;
    float attack = 0.0f;
    int32_t lifetime = 0x7FFFFFFF;
    int32_t maxHits = 1;
    bool finishAtMaxHits = true;
    uint8_t targetSide = kPlayersSide;
    float radius = 0.0f;  // a circle hit area when above 0
    float width = 0.0f;   // else a rectangle when above 0, turned along the direction
    float length = 0.0f;
    float forwardOffset = 0.0f;  // of the rectangle's centre along the direction
    float sizeFactor = 1.0f;     // shown by the clients
    bool hitsTraps = false;      // barricades in the way take hits too

private:
    // Whether the bullet leaves the world for where it is, before its lifetime ends.
    bool IsLost() const;
    bool IsInsideField() const;
    void HitTargets();
    void HitOne(SObject& object);

    std::set<int32_t> hits;  // object ids
};

}  // namespace KwM::Game
