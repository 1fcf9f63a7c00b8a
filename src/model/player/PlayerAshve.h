#pragma once

#include <cstdint>

#include "model/client/CharactorAffecter.h"
#include "model/client/ClientBullet.h"
#include "model/player/ClientHeroine.h"
#include "model/player/NormalBullet.h"

namespace KwM::Player {

// Ashve's straight shot (bullet kind 60): the normal set's damage times her working attack
// multiplier when she shoots, grown by the level; it hits one enemy.
class PlayerAshveBullet : public NormalBullet {
public:
    static constexpr uint8_t kKind = 60;

    PlayerAshveBullet(const Game::BulletParameter& set, int32_t level, float attackMultiplier)
        : NormalBullet(set, level)
    {
        attack = set.attack * attackMultiplier * NormalScale(level);
    }
    uint8_t GetBulletKind() const override { return kKind; }
};

// The clients' copy of her self blast (bullet kind 61): it touches nothing and ends with the
// lifetime of her Sub1 set. Made for a bullet that no player owns (an enemy's of the same kind),
// it only shows the server's bullet for as long as the server reports it.
class PlayerAshveBulletSub1 : public Game::ClientBullet {
public:
    static constexpr uint8_t kKind = 61;

    PlayerAshveBulletSub1();
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;
};

// The clients' copy of the empty bullet her power-up leaves (bullet kind 62).
class PlayerAshveBulletSub2 : public Game::ClientBullet {
public:
    static constexpr uint8_t kKind = 62;

    uint8_t GetBulletKind() const override { return kKind; }
};

// Her power-up as the clients see it (object effect type 9), while the server's lasts: her
// working attack multiplier grows by the Attack of her Sub2 set and her working speed by its
// Speed, as on the server, so that her shots and steps match the host's.
class PlayerAshveSub2Affecter : public Game::CharactorAffecter {
public:
    static constexpr uint8_t kObjectType = 9;

    PlayerAshveSub2Affecter();
    void Apply(Game::Charactor& character) override;
    const char* GetName() const override { return "__PlayerAshvelSub2"; }

private:
    float attackBonus_ = 0.0f;
    float speedBonus_ = 0.0f;
};

// Heroine kind 19 on the clients. Her skills are aimed as circles; the power-up's is a small one
// around herself.
class PlayerAshve : public ClientHeroine {
public:
    static constexpr uint8_t kKind = 19;

    PlayerAshve();
    uint8_t GetPlayerKind() const override { return kKind; }
    Game::ClientBullet* CreateBullet(int32_t type, int32_t level) override;
};

}  // namespace KwM::Player
