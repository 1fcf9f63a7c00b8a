#pragma once

#include <cstdint>

#include "model/player/ClientHeroine.h"
#include "model/player/NormalBullet.h"

namespace KwM::Player {

// Vostrine's short blow (bullet kind 5): the usual normal shot, except that it knocks back the one
// enemy it hits and flies on, harmless, until its lifetime ends.
class PlayerVostrineBullet : public NormalBullet {
public:
    static constexpr uint8_t kKind = 5;
    static constexpr float kKnockBack = 3.0f;

    PlayerVostrineBullet(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;
};

// Her Sub2 (bullet kind 7), a wide sweeping blow that every client makes like a normal shot: a
// rectangle Width across and Height along its flight that hits up to 30 enemies, its damage grown
// by a fifth per level.
class PlayerVostrineBulletSub2 : public NormalBullet {
public:
    static constexpr uint8_t kKind = 7;
    static constexpr int32_t kHits = 30;

    PlayerVostrineBulletSub2(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
};

// Heroine kind 4 on the clients. Each blow lunges her forward by the normal set's Ex1; while a
// hostile enemy stands right next to her she reports half the damage of hits on her.
class PlayerVostrine : public ClientHeroine {
public:
    static constexpr uint8_t kKind = 4;
    // The Sub2's aim guide is drawn this many times as long and as far ahead as its set says.
    static constexpr float kSweepGuideScale = 8.0f;
    static constexpr int32_t kSweep = 2;  // the attack type of the Sub2

    PlayerVostrine();
    uint8_t GetPlayerKind() const override { return kKind; }
    void Update() override;
    Game::ClientBullet* CreateBullet(int32_t type, int32_t level) override;
};

}  // namespace KwM::Player
