#pragma once

#include <cstdint>

#include "model/player/ClientHeroine.h"
#include "model/player/NormalBullet.h"

namespace KwM::Player {

// Tavel's straight shot (bullet kind 1): the normal set's damage grown by the level, its lifetime,
// speed and hit radius; it hits one enemy.
class PlayerTavelBullet : public NormalBullet {
public:
    static constexpr uint8_t kKind = 1;

    PlayerTavelBullet(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
};

// Heroine kind 0 on the clients. Her Sub1 is aimed as a rectangle, her Sub2 and Spell as circles.
class PlayerTavel : public ClientHeroine {
public:
    static constexpr uint8_t kKind = 0;

    PlayerTavel();
    uint8_t GetPlayerKind() const override { return kKind; }
    Game::ClientBullet* CreateBullet(int32_t type, int32_t level) override;
};

}  // namespace KwM::Player
