#pragma once

#include <cstdint>

#include "model/player/ClientHeroine.h"
#include "model/player/NormalBullet.h"

namespace KwM::Player {

// Turnell's straight shot (bullet kind 43): the usual normal shot, hitting one enemy.
class PlayerTurnellBullet : public NormalBullet {
public:
    static constexpr uint8_t kKind = 43;

    using NormalBullet::NormalBullet;
    uint8_t GetBulletKind() const override { return kKind; }
};

// Heroine kind 16 on the clients. Her three skills are aimed as circles.
class PlayerTurnell : public ClientHeroine {
public:
    static constexpr uint8_t kKind = 16;

    PlayerTurnell();
    uint8_t GetPlayerKind() const override { return kKind; }
    Game::ClientBullet* CreateBullet(int32_t type, int32_t level) override;
};

}  // namespace KwM::Player
