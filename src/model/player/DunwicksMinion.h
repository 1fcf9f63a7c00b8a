#pragma once

#include <cstdint>

#include "model/enemy/SummonedAlly.h"
#include "model/player/NormalBullet.h"

namespace KwM::Player {

// The minion's shot (bullet kind 83): the set's Attack times the minion's working attack
// multiplier, grown by its caller's Sub2 level as a normal shot grows; it flies straight and hits
// one enemy.
class ClientDunwicksMinionBullet : public NormalBullet {
public:
    static constexpr uint8_t kKind = 83;

    ClientDunwicksMinionBullet(const Game::BulletParameter& set, int32_t level, float attackMultiplier)
        : NormalBullet(set, level)
    {
        attack = set.attack * attackMultiplier * NormalScale(level);
    }
    uint8_t GetBulletKind() const override { return kKind; }
};

// Enemy kind 30 on the clients: one shot from where it stands for each attack the server sends.
class ClientDunwicksMinion : public Enemy::ClientSummonedAlly {
public:
    static constexpr uint8_t kKind = 30;

    ClientDunwicksMinion() : ClientSummonedAlly("EnemyDunwicksMinion") {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void FireBullet(int32_t type) override;
};

// Enemy kind 30 in the server world, made only by Dunwick's Sub2: a still shooter on the players'
// side with 10 % more HP per level of her MobHPUp.
class ServerDunwicksMinion : public Enemy::ServerSummonedAlly {
public:
    static constexpr uint8_t kKind = 30;

    ServerDunwicksMinion(int32_t owner, int32_t summonLevel)
        : ServerSummonedAlly("EnemyDunwicksMinion", owner, summonLevel)
    {
    }
    uint8_t GetEnemyKind() const override { return kKind; }
};

}  // namespace KwM::Player
