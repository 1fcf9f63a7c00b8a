#pragma once

#include <cstdint>

#include "model/client/ClientBullet.h"
#include "model/client/Trap.h"

// The shots the clients fire from their copies of the shooting towers. They belong to player 0,
// whose client alone reports their hits, as for every trap.
namespace KwM::Trap {

// The attacking tower's arrow: one hit within 8, the tower's bonus and knock-back.
class AttackingTowerBullet : public Game::ClientBullet {
public:
    static constexpr uint8_t kKind = 93;
    static constexpr float kRadius = 8.0f;

    AttackingTowerBullet() { circleRadius = kRadius; }
    uint8_t GetBulletKind() const override { return kKind; }
};

// The splash a cannon ball leaves where it hits: everything within its radius for 5 ticks, up to 30.
class CannonTowerSplashBullet : public Game::ClientBullet {
public:
    static constexpr uint8_t kKind = 100;
    static constexpr int32_t kLifetime = 5;
    static constexpr int32_t kMaximumHits = 30;

    CannonTowerSplashBullet(float splashAttack, float radius)
    {
        attack = splashAttack;
        circleRadius = radius;
        lifetime = kLifetime;
        maximumHits = kMaximumHits;
        finishAtMaximum = false;
    }
    uint8_t GetBulletKind() const override { return kKind; }
};

// The cannon ball: one hit, which leaves a splash at the ball's place.
class CannonTowerBullet : public Game::ClientBullet {
public:
    static constexpr uint8_t kKind = 99;

    uint8_t GetBulletKind() const override { return kKind; }
    void OnHitCharacter(Game::Charactor&) override;

    float splashAttack = 0.0f;
    float splashRadius = 0.0f;
};

// Adds a shot of player 0 at (x, the tower's height + 16, z), flying at `speed` along (dx, dz), to
// the tower's client world.
void LaunchTowerShot(const Game::Trap& tower, Game::ClientBullet& shot, float x, float z, float dx, float dz, float speed);

}  // namespace KwM::Trap
