#pragma once

#include <cstdint>

#include "model/enemy/ArmedBullet.h"
#include "model/enemy/ServerEnemy.h"

namespace KwM::Enemy {

// The cannon's shell: it lies where it landed and, only while its age is past Ex1 of the set and
// short of Ex1 + Ex2, hurts up to 30 objects of the other side within the set's Radius, once each.
class SEnemyCannonBullet : public ArmedBullet {
public:
    static constexpr uint8_t kKind = 106;
    static constexpr int32_t kMaxHits = 30;

    uint8_t GetBulletKind() const override { return kKind; }
};

// Kind 12, the cannon: it walks its route and shells what it targets; the shell lands at the
// target's feet (32 ahead of the cannon for a set without a target) and blows up after a delay, so
// a heroine who moves away in time escapes it.
class SEnemyCannon : public ServerEnemy {
public:
    static constexpr uint8_t kKind = 12;
    static constexpr const char* kPrefix = "EnemyCannon";
    static constexpr float kUntargetedRange = 32.0f;

    SEnemyCannon() : ServerEnemy(kPrefix) {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void UseSkill(int32_t type) override;
    // Keeps the table's HP as it is, whatever the level.
    LevelRule GetLevelRule() const override { return LevelRule::kKeepsTableHp; }
};

}  // namespace KwM::Enemy
