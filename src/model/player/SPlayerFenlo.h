#pragma once

#include <cstdint>
#include <vector>

#include "model/player/ServerHeroine.h"
#include "model/server/ServerBullet.h"

namespace KwM::Player {

// A still rectangle that hits up to 30 enemies with its Attack (not grown by the level) and blows
// each away along its direction: the enemy's knock-back becomes the direction times Ex1, grown by a
// fifth per level, replacing whatever push it had.
class SPlayerFenloGust : public Game::ServerBullet {
public:
    static constexpr int32_t kHits = 30;

    SPlayerFenloGust(const Game::BulletParameter& set, int32_t level);
    void OnHit(Game::SCharactor& character) override;

private:
    float push_ = 0.0f;
};

// Sub1 (bullet kind 40), a gust.
class SPlayerFenloBulletSub1 : public SPlayerFenloGust {
public:
    static constexpr uint8_t kKind = 40;

    using SPlayerFenloGust::SPlayerFenloGust;
    uint8_t GetBulletKind() const override { return kKind; }
};

// The Spell (bullet kind 42), a gale: a gust of its own set.
class SPlayerFenloBulletSpell : public SPlayerFenloGust {
public:
    static constexpr uint8_t kKind = 42;

    using SPlayerFenloGust::SPlayerFenloGust;
    uint8_t GetBulletKind() const override { return kKind; }
};

// Sub2 (bullet kind 41): a still whirlwind that catches up to 30 enemies it touches and spins each
// around its centre by Ex1 degrees a tick (from the first ground axis toward the second) at its
// distance, for ExistingTime grown by a fifth per level. Enemies that take no knock-back are
// touched but not caught; a step onto another body is refused, and one at the very centre stays.
class SPlayerFenloBulletSub2 : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 41;
    static constexpr int32_t kHits = 30;

    SPlayerFenloBulletSub2(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;
    void OnHit(Game::SCharactor& character) override;
    void OnDetached(Game::SWorld& formerWorld) override { held_.clear(); }

private:
    void Spin(Game::SCharactor& character) const;

    float cosine_ = 1.0f;
    float sine_ = 0.0f;
    std::vector<ReferencePtr<Game::SCharactor>> held_;
};

// Heroine kind 8 in the server world.
class SPlayerFenlo : public ServerHeroine {
public:
    static constexpr uint8_t kKind = 8;

    SPlayerFenlo() : ServerHeroine("PlayerFenlo") {}
    uint8_t GetPlayerKind() const override { return kKind; }
    ReferencePtr<Game::ServerBullet> CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level) override;
};

}  // namespace KwM::Player
