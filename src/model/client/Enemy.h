#pragma once

#include <array>
#include <cstdint>

#include "model/client/Charactor.h"
#include "model/common/CollisionGroups.h"

namespace KwM::Game {

// The client mirror of an enemy: the base of every client enemy kind. Its side, HP and position
// come from the server; it keeps its body's category in line with its side and counts down the
// timers of its kind.
class Enemy : public Charactor {
public:
    // The body is made with the side the enemy has now.
    void CreateBody() override;
    void Update() override;
    ObjectType GetObjectType() const override { return kObjectEnemy; }
    int32_t GetCollisionGroup() const override { return IsHostile() ? kHostileEnemyCategory : kHeroineSideCategory; }
    int32_t GetCollisionMask() const override;
    bool IsHostile() const override { return hostile; }

    virtual uint8_t GetEnemyKind() const = 0;
    virtual void SetLevel(int32_t value) { level = value; }

    bool hostile = true;
    std::array<int32_t, 4> countdowns{};
    int32_t mode = 0;
    int32_t stepCount = 0;
    int32_t money = 0;
    int32_t level = 0;
    int32_t ownerPlayerNumber = -1;  // the heroine whose skill summoned it; -1 for the stage's
    bool trapSummoned = false;
    bool flying = false;
    bool passesTraps = false;

private:
    bool wasHostile_ = true;
};

}  // namespace KwM::Game
