#pragma once

#include <cstdint>

#include "model/enemy/HuntingEnemy.h"
#include "model/server/ServerBullet.h"

namespace KwM::Enemy {

// The summoning mark: it touches nothing and only shows the clients, for ExistingTime of the
// summoner's set, where a summoning took place.
class ServerEnemySummonerBullet : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 115;

    ServerEnemySummonerBullet() { targetSide = kEnemiesSide; }
    uint8_t GetBulletKind() const override { return kKind; }
};

// Kind 13, the summoner: it hunts the heroines and at each attack leaves its mark and, while it is
// hostile, calls four fairies on the half circle of radius 32 on its +z side (whichever way it
// faces), each walking at twice the fairy's speed towards the summoner's goal. It shoots nothing;
// its level changes nothing but the level.
class SEnemySummoner : public HuntingEnemy {
public:
    static constexpr uint8_t kKind = 13;
    static constexpr int32_t kFairies = 4;
    static constexpr float kRingRadius = 32.0f;
    static constexpr float kScatter = 128.0f;  // how far a fairy may be moved off its spot
    static constexpr float kFairySpeedFactor = 2.0f;

    SEnemySummoner() : HuntingEnemy("EnemySummoner") {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void UseSkill(int32_t type) override;
    LevelRule GetLevelRule() const override { return LevelRule::kKeepsTableHp; }
};

}  // namespace KwM::Enemy
