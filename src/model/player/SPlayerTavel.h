#pragma once

#include <cstdint>
#include <vector>

#include "model/player/ServerHeroine.h"
#include "model/server/ServerBullet.h"

namespace KwM::Player {

// Sub1 (bullet kind 2): a still rectangle in front of Tavel that damages up to 30 enemies once
// each and stuns them until the field ends (scaled by each enemy's stun efficacy).
class SPlayerTavelBulletSub1 : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 2;
    static constexpr const char* kStunName = "PlayerTavelBulletSub1";

    SPlayerTavelBulletSub1(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
    void OnHit(Game::SCharactor& character) override;
};

// Sub2 (bullet kind 3): a still circle that deals no damage and pulls the enemies it touched
// toward its centre, 0.6 a tick, until it ends. Enemies that take no knock-back stay put (but
// count among its 30 hits).
class SPlayerTavelBulletSub2 : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 3;
    static constexpr float kPullStep = 0.6f;

    SPlayerTavelBulletSub2(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;
    void OnHit(Game::SCharactor& character) override;
    void OnDetached(Game::SWorld& formerWorld) override { held_.clear(); }

private:
    std::vector<ReferencePtr<Game::SCharactor>> held_;
};

// The Spell (bullet kind 4): a still circle whose burst damages and stuns what it touches in its
// first two ticks; later touches count as hits and do nothing.
class SPlayerTavelBulletSpell : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 4;
    static constexpr const char* kStunName = "PlayerTavelBulletSpell";
    static constexpr int32_t kBurstTicks = 2;

    SPlayerTavelBulletSpell(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
    void OnHit(Game::SCharactor& character) override;

private:
    int32_t baseAttack_ = 0;
    int32_t level_ = 0;
};

// Heroine kind 0 in the server world.
class SPlayerTavel : public ServerHeroine {
public:
    static constexpr uint8_t kKind = 0;

    SPlayerTavel() : ServerHeroine("PlayerTavel") {}
    uint8_t GetPlayerKind() const override { return kKind; }
    ReferencePtr<Game::ServerBullet> CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level) override;
};

}  // namespace KwM::Player
