#pragma once

#include <cstdint>

#include "model/player/RepeatingHitBullet.h"
#include "model/player/ServerHeroine.h"

namespace KwM::Player {

// Halvessa's skills stand where she made them, each dealing the set's Attack grown by a fifth per
// level at every hit.

// Sub1 (bullet kind 48): a rectangle that grows evenly from nothing to its full size over Ex1
// ticks, hurting each enemy it reaches once and pushing it straight away from its centre
// (Ex2 grown by the level, as a knock-back).
class SPlayerHalvessaBulletSub1 : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 48;
    static constexpr int32_t kMaxHits = 100;

    SPlayerHalvessaBulletSub1(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;
    void OnHit(Game::SCharactor& character) override;

private:
    float fullWidth_ = 0.0f;
    float fullLength_ = 0.0f;
    float growthTime_ = 0.0f;
    float push_ = 0.0f;
};

// Sub2 (bullet kind 49): a rectangle that hurts what stays inside it again every Ex1 ticks.
class SPlayerHalvessaBulletSub2 : public RepeatingHitBullet {
public:
    static constexpr uint8_t kKind = 49;
    static constexpr int32_t kMaxHits = 100;

    SPlayerHalvessaBulletSub2(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
};

// The Spell (bullet kind 50): a circle that hurts what stays inside it again every Ex1 ticks (120
// when that is 0) and gives Halvessa Ex2 MP for every hit, up to her maximum.
class SPlayerHalvessaBulletSpell : public RepeatingHitBullet {
public:
    static constexpr uint8_t kKind = 50;
    static constexpr int32_t kMaxHits = 300;

    SPlayerHalvessaBulletSpell(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
    void OnHit(Game::SCharactor& character) override;

private:
    float mpPerHit_ = 0.0f;
};

// Heroine kind 17 in the server world.
class SPlayerHalvessa : public ServerHeroine {
public:
    static constexpr uint8_t kKind = 17;

    SPlayerHalvessa() : ServerHeroine("PlayerHalvessa") {}
    uint8_t GetPlayerKind() const override { return kKind; }
    ReferencePtr<Game::ServerBullet> CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level) override
    {
        return MakeSkillBullet<SPlayerHalvessaBulletSub1, SPlayerHalvessaBulletSub2,
                               SPlayerHalvessaBulletSpell>(type, set, level);
    }
};

}  // namespace KwM::Player
