#pragma once

#include <cstdint>

#include "model/player/ClientHeroine.h"
#include "model/player/NormalBullet.h"

namespace KwM::Player {

// Tamsel's straight shot (bullet kind 64): the normal set's Attack grown by the level; it hits one
// enemy.
class PlayerTamselBullet : public NormalBullet {
public:
    static constexpr uint8_t kKind = 64;

    using NormalBullet::NormalBullet;
    uint8_t GetBulletKind() const override { return kKind; }
};

// Heroine kind 20 on the clients. She starts with no MP, as on the server. Her reaping field is
// aimed as a circle, her single fairy as a circle of Sub2's radius where the field would go, her
// Spell as a small circle around her.
class PlayerTamsel : public ClientHeroine {
public:
    static constexpr uint8_t kKind = 20;

    PlayerTamsel();
    uint8_t GetPlayerKind() const override { return kKind; }
    Game::ClientBullet* CreateBullet(int32_t type, int32_t level) override;
};

}  // namespace KwM::Player
