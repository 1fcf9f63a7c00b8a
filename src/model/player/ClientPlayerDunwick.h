#pragma once

#include <cstdint>

#include "model/client/CharactorAffecter.h"
#include "model/player/ClientHeroine.h"
#include "model/player/DunwickSpellScales.h"
#include "model/player/NormalBullet.h"

namespace KwM::Player {

// Dunwick's straight shot (bullet kind 79): the normal set's Attack times her working attack
// multiplier, grown by the level; it hits one enemy.
class ClientDunwickBullet : public NormalBullet {
public:
    static constexpr uint8_t kKind = 79;

    ClientDunwickBullet(const Game::BulletParameter& set, int32_t level, float attackMultiplier)
        : NormalBullet(set, level)
    {
        attack = set.attack * attackMultiplier * NormalScale(level);
    }
    uint8_t GetBulletKind() const override { return kKind; }
};

// Her Spell as the clients see it (object effect type 6), while the server's lasts: the holder
// (Dunwick or one of her minions) looks big, hits by AttackScale and takes DamageScale of each hit,
// and Dunwick walks at SpeedScale of her speed.
class ClientDunwickAffecter : public Game::CharactorAffecter {
public:
    static constexpr uint8_t kObjectType = 6;

    ClientDunwickAffecter();
    void Apply(Game::Charactor& character) override;
    const char* GetName() const override { return "__PlayerDunwick"; }

private:
    DunwickSpellScales scales_;
};

// Heroine kind 10 on the clients. The barricade is aimed as a rectangle, the minion and the Spell
// as circles.
class ClientPlayerDunwick : public ClientHeroine {
public:
    static constexpr uint8_t kKind = 10;

    ClientPlayerDunwick();
    uint8_t GetPlayerKind() const override { return kKind; }
    Game::ClientBullet* CreateBullet(int32_t type, int32_t level) override;
};

}  // namespace KwM::Player
