#pragma once

#include <cstdint>

#include "model/client/ClientBullet.h"
#include "model/player/ClientHeroine.h"
#include "model/player/NormalBullet.h"

namespace KwM::Player {

// Pemmel's straight shot (bullet kind 17), fired by her and by each of her dolls: the normal
// set's damage grown by the level, its lifetime, speed and hit radius; it hits one enemy.
class PlayerPemmelBullet : public NormalBullet {
public:
    static constexpr uint8_t kKind = 17;

    using NormalBullet::NormalBullet;
    uint8_t GetBulletKind() const override { return kKind; }
};

// The clients' copy of a doll (bullet kind 18): it looks where its heroine aims.
class PlayerPemmelBulletSub1 : public Game::ClientBullet {
public:
    static constexpr uint8_t kKind = 18;

    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;
};

// Heroine kind 3 on the clients. Her three skills are aimed as circles; every doll of hers shoots
// along with each of her normal shots.
class PlayerPemmel : public ClientHeroine {
public:
    static constexpr uint8_t kKind = 3;

    PlayerPemmel();
    uint8_t GetPlayerKind() const override { return kKind; }
    Game::ClientBullet* CreateBullet(int32_t type, int32_t level) override;

private:
    void ShootFromDoll(const Game::ClientBaseBullet& doll, int32_t level);
};

}  // namespace KwM::Player
