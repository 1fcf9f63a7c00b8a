#pragma once

#include <cstdint>

#include "model/player/ClientHeroine.h"
#include "model/player/NormalBullet.h"

namespace KwM::Player {

// Braskor's straight shot (bullet kind 35): the normal set's damage grown by the level, its
// lifetime, speed and hit radius; it hits one enemy.
class PlayerBraskorBullet : public NormalBullet {
public:
    static constexpr uint8_t kKind = 35;

    using NormalBullet::NormalBullet;
    uint8_t GetBulletKind() const override { return kKind; }
};

// Heroine kind 7 on the clients. Her Sub1 is aimed as a rectangle, her Sub2 and Spell as circles.
class PlayerBraskor : public ClientHeroine {
public:
    static constexpr uint8_t kKind = 7;

    PlayerBraskor();
    uint8_t GetPlayerKind() const override { return kKind; }
    Game::ClientBullet* CreateBullet(int32_t type, int32_t level) override;
};

}  // namespace KwM::Player
