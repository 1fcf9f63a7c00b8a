#pragma once

#include <cstdint>

#include "model/player/ClientHeroine.h"
#include "model/player/NormalBullet.h"

namespace KwM::Player {

// Fenlo's shot (bullet kind 39): the usual normal shot, pushing the enemy it hits along its flight
// by the normal set's Ex1.
class PlayerFenloBullet : public NormalBullet {
public:
    static constexpr uint8_t kKind = 39;

    PlayerFenloBullet(const Game::BulletParameter& set, int32_t level) : NormalBullet(set, level), push_(set.ex1) {}
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;

private:
    float push_ = 0.0f;
};

// Heroine kind 8 on the clients. Her gusts are aimed as rectangles, her whirlwind as a circle.
class PlayerFenlo : public ClientHeroine {
public:
    static constexpr uint8_t kKind = 8;

    PlayerFenlo();
    uint8_t GetPlayerKind() const override { return kKind; }
    Game::ClientBullet* CreateBullet(int32_t type, int32_t level) override;
};

}  // namespace KwM::Player
