#pragma once

#include <cstdint>

#include "model/player/ClientHeroine.h"
#include "model/player/NormalBullet.h"

namespace KwM::Player {

// Halvessa's straight shot (bullet kind 47): the normal set's damage grown by the level, its
// lifetime, speed and hit radius; it hits one enemy.
class PlayerHalvessaBullet : public NormalBullet {
public:
    static constexpr uint8_t kKind = 47;

    using NormalBullet::NormalBullet;
    uint8_t GetBulletKind() const override { return kKind; }
};

// Heroine kind 17 on the clients. Her Sub1 and Sub2 are aimed as rectangles, her Spell as a
// circle.
class PlayerHalvessa : public ClientHeroine {
public:
    static constexpr uint8_t kKind = 17;

    PlayerHalvessa();
    uint8_t GetPlayerKind() const override { return kKind; }
    Game::ClientBullet* CreateBullet(int32_t type, int32_t level) override;
};

}  // namespace KwM::Player
