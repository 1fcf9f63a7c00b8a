#pragma once

#include <cstdint>

#include "model/enemy/ServerEnemy.h"

namespace KwM::Enemy {

// Kind 9, the quantity troop: a plain shooter that comes in numbers; its shots are the clients'.
class SEnemyQuantity : public ServerEnemy {
public:
    static constexpr uint8_t kKind = 9;

    SEnemyQuantity() : ServerEnemy("EnemyQuantity") {}
    uint8_t GetEnemyKind() const override { return kKind; }
};

// Kind 10, the quantity group: one tougher unit that breaks up at its death into eight troops of
// kind 9, on a circle of radius 32 round the spot where it fell, each heading for the group's goal.
// The group's own death pays nothing (the troops pay when they fall) and reports no defeat.
class SEnemyQuantityGroup : public ServerEnemy {
public:
    static constexpr uint8_t kKind = 10;
    static constexpr int32_t kTroops = 8;
    static constexpr float kSpread = 32.0f;  // the circle's radius, and how far a troop may be moved off its spot

    SEnemyQuantityGroup() : ServerEnemy("EnemyQuantityGroup") {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void OnDeath() override;
};

}  // namespace KwM::Enemy
