#pragma once

#include <cstdint>

#include "model/enemy/EnemyShot.h"
#include "model/enemy/EnemyStraightShooter.h"
#include "model/server/BulletParameter.h"

namespace KwM::Enemy {

using EnemyVostrineBullet = EnemyShot<5>;
using EnemyVostrineBulletSub1 = EnemyShot<7>;

// Kind 39 on the clients. Her normal shot leaves DistanceForward ahead along her facing, pushes the
// one heroine it hits by Ex1 and flies on to the end of its life. Her skill (attack type 1) has no
// server bullet: each client makes the blow itself, a box of the Sub1 set's Width x Height that
// leaves Sub1's DistanceForward ahead and hits up to 300 characters once each.
class EnemyVostrine : public EnemyStraightShooter<EnemyVostrineBullet> {
public:
    static constexpr uint8_t kKind = 39;
    static constexpr int32_t kSkill = 1;
    static constexpr int32_t kBlowHits = 300;

    EnemyVostrine();
    uint8_t GetEnemyKind() const override { return kKind; }
    void FireBullet(int32_t type) override;

private:
    Game::BulletParameter blowSet_;
};

}  // namespace KwM::Enemy
