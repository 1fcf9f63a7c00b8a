#pragma once

#include <cstdint>

#include "model/player/RepeatingHitBullet.h"
#include "model/player/SPlayerTavelBulletStanAffecter.h"
#include "model/player/ServerHeroine.h"

namespace KwM::Player {

// The stun of Oriwen's gust: Tavel's stun, which the clients also make their stun effect for
// (object type 2).
class ServerOriwenStanAffecter : public SPlayerTavelBulletStanAffecter {
public:
    static constexpr uint8_t kObjectType = 2;

    ServerOriwenStanAffecter() { objectType = kObjectType; }
};

// Every skill of Oriwen is a still rectangle in front of her whose lifetime grows by a fifth per
// level; it deals the set's Attack (not grown) to at most 30 enemies between two clearings of what
// it hit.
// Sub1 (bullet kind 69): a gust that hurts each enemy it catches twice (the field's hit and its
// own) and stuns it until the gust ends, scaled by the enemy's stun efficacy.
class ServerOriwenBulletSub1 : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 69;
    static constexpr const char* kStunName = "PlayerOriwenBulletSub1";

    ServerOriwenBulletSub1(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
    void OnHit(Game::SCharactor& character) override;
};

// Sub2 (bullet kind 70): a whirl that hits what stays inside it again every Ex1 ticks.
class ServerOriwenBulletSub2 : public RepeatingHitBullet {
public:
    static constexpr uint8_t kKind = 70;

    ServerOriwenBulletSub2(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
};

// The Spell (bullet kind 71): a storm that hurts every enemy inside it on every tick and pushes
// it Ex1 a tick along the storm's direction.
class ServerOriwenBulletSpell : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 71;

    ServerOriwenBulletSpell(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;
    void OnHit(Game::SCharactor& character) override;

private:
    float push_ = 0.0f;
};

// Heroine kind 9 in the server world.
class ServerPlayerOriwen : public ServerHeroine {
public:
    static constexpr uint8_t kKind = 9;

    ServerPlayerOriwen() : ServerHeroine("PlayerOriwen") {}
    uint8_t GetPlayerKind() const override { return kKind; }
    ReferencePtr<Game::ServerBullet> CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level) override
    {
        return MakeSkillBullet<ServerOriwenBulletSub1, ServerOriwenBulletSub2,
                               ServerOriwenBulletSpell>(type, set, level);
    }
};

}  // namespace KwM::Player
