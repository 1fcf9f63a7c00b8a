#pragma once

#include <cstdint>

#include "model/client/ClientBullet.h"
#include "model/player/ClientHeroine.h"
#include "model/player/NormalBullet.h"

namespace KwM::Player {

// Quenby's straight shot (bullet kind 9): the normal set's damage grown by the level, its
// lifetime, speed and hit radius; it hits one enemy.
class PlayerQuenbyBullet : public NormalBullet {
public:
    static constexpr uint8_t kKind = 9;

    using NormalBullet::NormalBullet;
    uint8_t GetBulletKind() const override { return kKind; }
};

// The clients' copies of her two beams, made from the server's records: they stand where the
// server put them and hit nothing themselves.
class PlayerQuenbyBulletSub1 : public Game::ClientBullet {
public:
    static constexpr uint8_t kKind = 10;

    uint8_t GetBulletKind() const override { return kKind; }
};

class PlayerQuenbyBulletSpell : public Game::ClientBullet {
public:
    static constexpr uint8_t kKind = 12;

    uint8_t GetBulletKind() const override { return kKind; }
};

// Heroine kind 1 on the clients. Her beams are aimed as rectangles, her bomb as a circle.
class PlayerQuenby : public ClientHeroine {
public:
    static constexpr uint8_t kKind = 1;

    PlayerQuenby();
    uint8_t GetPlayerKind() const override { return kKind; }
    Game::ClientBullet* CreateBullet(int32_t type, int32_t level) override;
};

}  // namespace KwM::Player
