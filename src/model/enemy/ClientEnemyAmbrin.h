#pragma once

#include <cstdint>

#include "model/client/ClientBullet.h"
#include "model/enemy/SummonedAlly.h"

namespace KwM::Enemy {

// The Ambrin's shot (bullet kind 55): a still rectangle of the set's Width x Height, pushed
// DistanceForwardOffset along its direction, that hits up to 30 enemies once each for the set's
// Attack grown by its caller's Sub2 level as a normal shot grows, until its lifetime ends.
class ClientEnemyAmbrinBullet : public Game::ClientBullet {
public:
    static constexpr uint8_t kKind = 55;
    static constexpr int32_t kMaximumHits = 30;

    ClientEnemyAmbrinBullet(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
};

// Enemy kind 38 on the clients, Selvane's Ambrin: one shot DistanceForward ahead of it for each
// ordinary attack the server sends.
class ClientEnemyAmbrin : public ClientSummonedAlly {
public:
    static constexpr uint8_t kKind = 38;

    ClientEnemyAmbrin() : ClientSummonedAlly("EnemySelvanesAmbrin") {}
    uint8_t GetEnemyKind() const override { return kKind; }
    void FireBullet(int32_t type) override;
};

}  // namespace KwM::Enemy
