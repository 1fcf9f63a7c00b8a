#pragma once

#include <cstdint>
#include <map>

#include "model/player/ServerHeroine.h"
#include "model/server/STrapAffecter.h"

namespace KwM::Player {

// Dorvelle's skills act on what lies within their radius on their first tick; they touch nothing
// themselves and end with their lifetime.

// Sub1 (bullet kind 14): every trap within its radius ends its cycle, so that a trap cooling down
// is ready again at once. Its lifetime is the set's, at any level.
class SPlayerDorvelleBulletSub1 : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 14;

    explicit SPlayerDorvelleBulletSub1(const Game::BulletParameter& set);
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;

private:
    float reach_ = 0.0f;
};

// Sub2 (bullet kind 15): notes where each hostile enemy within its radius stands on its first
// tick and puts those still alive back there on its last.
class SPlayerDorvelleBulletSub2 : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 15;

    SPlayerDorvelleBulletSub2(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;

private:
    struct Place {
        float x;
        float y;
        float z;
    };

    void Record();
    void Rewind();

    float reach_ = 0.0f;
    int32_t ticks_ = 0;
    std::map<int32_t, Place> places_;  // by enemy object id
};

// The Spell (bullet kind 16): offers every trap within its radius the haste below, once.
class SPlayerDorvelleBulletSpell : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 16;
    static constexpr const char* kEffectName = "SPlayerDorvelleBulletSpell";

    SPlayerDorvelleBulletSpell(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;

private:
    float reach_ = 0.0f;
    int32_t boost_ = 0;
};

// The Spell's haste on a trap: at the trap's next tick a running cool time jumps ahead by the
// boost (Ex1 of the Spell's set), and the effect, which has no frames of its own, ends.
class SPlayerDorvelleLastSpellAffecter : public Game::STrapAffecter {
public:
    explicit SPlayerDorvelleLastSpellAffecter(int32_t boost) : boost_(boost) {}
    void Apply(Game::STrap& owner) override;

private:
    int32_t boost_ = 0;
};

// Heroine kind 2 in the server world.
class SPlayerDorvelle : public ServerHeroine {
public:
    static constexpr uint8_t kKind = 2;
    // The part of Sub1's MP given back per level.
    static constexpr float kRefundPerLevel = 0.05f;

    SPlayerDorvelle() : ServerHeroine("PlayerDorvelle") {}
    uint8_t GetPlayerKind() const override { return kKind; }
    ReferencePtr<Game::ServerBullet> CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level) override;
};

}  // namespace KwM::Player
