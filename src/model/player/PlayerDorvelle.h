#pragma once

#include <cstdint>

#include "model/player/ClientHeroine.h"
#include "model/player/NormalBullet.h"

namespace KwM::Player {

// Dorvelle's shot (bullet kind 13): a straight shot that may ricochet off the enemy it hits. With
// the chance Ex1 of its set (this client's own draw) a new shot of the same set and level leaves
// the hit enemy's place in a random direction; it never hits that enemy and may hit one more.
// Ricochets ricochet again by the same rule, at most kMaxRicochets deep.
class PlayerDorvelleBullet : public NormalBullet {
public:
    static constexpr uint8_t kKind = 13;
    static constexpr int32_t kMaxRicochets = 16;

    PlayerDorvelleBullet(const Game::BulletParameter& set, int32_t level, int32_t ricochets = 0);
    uint8_t GetBulletKind() const override { return kKind; }
    void OnHitCharacter(Game::Charactor& character) override;

private:
    void Ricochet(Game::Charactor& from);

    Game::BulletParameter set_;
    int32_t level_ = 0;
    int32_t ricochets_ = 0;  // how many ricochets led to this shot
};

// Heroine kind 2 on the clients. Her three skills are aimed as circles.
class PlayerDorvelle : public ClientHeroine {
public:
    static constexpr uint8_t kKind = 2;

    PlayerDorvelle();
    uint8_t GetPlayerKind() const override { return kKind; }
    Game::ClientBullet* CreateBullet(int32_t type, int32_t level) override;
};

}  // namespace KwM::Player
