#pragma once

#include <cstdint>

#include "model/player/ClientHeroine.h"
#include "model/player/NormalBullet.h"

namespace KwM::Player {

// Oriwen's straight shot (bullet kind 68): the normal set's damage grown by the level, its
// lifetime, speed and hit radius; it hits one enemy.
class ClientOriwenBullet : public NormalBullet {
public:
    static constexpr uint8_t kKind = 68;

    using NormalBullet::NormalBullet;
    uint8_t GetBulletKind() const override { return kKind; }
};

// Heroine kind 9 on the clients. All three skills are aimed as rectangles.
class ClientPlayerOriwen : public ClientHeroine {
public:
    static constexpr uint8_t kKind = 9;

    ClientPlayerOriwen();
    uint8_t GetPlayerKind() const override { return kKind; }
    Game::ClientBullet* CreateBullet(int32_t type, int32_t level) override;
};

}  // namespace KwM::Player
