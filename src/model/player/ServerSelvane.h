#pragma once

#include <cstdint>
#include <string>

#include "model/player/ServerHeroine.h"
#include "model/server/SCharactorAffecter.h"
#include "model/server/ServerBullet.h"

namespace KwM::Player {

// The firewall (bullet kind 52): it stands where it was put for ExistingTime x (1 + 0.2 x level)
// ticks, and every tick each hostile enemy inside its axis-aligned box of Width x Height starts
// burning, or burns on for the full "_AffectingTime" again. It deals no damage itself: its own
// rectangle (Width x Height turned to its direction, DistanceForwardOffset ahead) touches up to 32
// enemies for nothing, which marks them as hit by it.
class ServerSelvaneBulletSub1 : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 52;
    static constexpr int32_t kMaxTouches = 32;

    // The fire's own values ("PlayerSelvane_Trap_Firewall": its coefficient, how long it burns and
    // how often it hurts), read as the heroine is made, as her sets are.
    struct Fire {
        float coefficient = 1.0f;
        int32_t affectingTime = 0;
        float damageSpan = 1.0f;
        static Fire Read();
    };

    ServerSelvaneBulletSub1(const Game::BulletParameter& set, int32_t level, const Fire& fire);
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;

private:
    float boxWidth_ = 0.0f;
    float boxHeight_ = 0.0f;
    float burnDamage_ = 0.0f;
    float coefficient_ = 1.0f;
    int32_t affectingTime_ = 0;
    float damageSpan_ = 1.0f;
};

// Burning on an enemy: every tick its speed is scaled by the fire's coefficient (weakened by the
// enemy's slow resistance when below 1), and every "_DamageTimeSpan" ticks, from the first on, it
// takes the fire's damage (bullet kind 52) from the player who laid it.
class ServerSelvaneSub1Affecter : public Game::SCharactorAffecter {
public:
    static constexpr const char* kName = "__PlayerSelvaneSub1";
    static constexpr uint8_t kObjectType = 7;

    ServerSelvaneSub1Affecter(float coefficient, int32_t burnDamage, float damageSpan, int32_t player, int32_t field)
        : SCharactorAffecter(0, 0, kObjectType), coefficient_(coefficient), burnDamage_(burnDamage),
          damageSpan_(damageSpan), player_(player), field_(field)
    {
    }
    void Apply(Game::SCharactor& owner) override;

    // The speed factor of a coefficient on a unit of the slow resistance: a coefficient of 0, or of
    // 1 and more, as it is; else 1 - (1 - coefficient) x resistance, never below 0.
    static float SpeedFactor(float coefficient, float resistance);

private:
    float coefficient_;
    int32_t frame_ = 0;
    int32_t burnDamage_;
    float damageSpan_;
    int32_t player_;
    int32_t field_;
};

// Sub2 (bullet kind 53): on its first tick it calls an Ambrin to exactly where it stands (none when
// the spot is taken), with 10 % more HP per level of her MobHPUp.
class ServerSelvaneBulletSub2 : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 53;
    static constexpr int32_t kLifetime = 30;

    explicit ServerSelvaneBulletSub2(int32_t summonLevel) : summonLevel_(summonLevel) { lifetime = kLifetime; }
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;

private:
    int32_t summonLevel_ = 0;
};

// The mark of her Spell (bullet kind 54): it touches nothing and lasts as long as the Spell does.
class ServerSelvaneBulletSpell : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 54;

    explicit ServerSelvaneBulletSpell(int32_t frames) { lifetime = frames; }
    uint8_t GetBulletKind() const override { return kKind; }
};

// Her Spell on her (shown as visual 12; the clients' effect of type 8 hastens her cool-downs).
class ServerSelvaneSpellAffecter : public Game::SCharactorAffecter {
public:
    static constexpr const char* kName = "Spell";
    static constexpr uint8_t kVisualType = 12;
    static constexpr uint8_t kObjectType = 8;
    static constexpr int32_t kExtraCountdown = 3;

    ServerSelvaneSpellAffecter() : SCharactorAffecter(0, kVisualType, kObjectType) {}
    void Apply(Game::SCharactor& owner) override;
};

// Heroine kind 21 in the server world.
class ServerSelvane : public ServerHeroine {
public:
    static constexpr uint8_t kKind = 21;

    ServerSelvane() : ServerHeroine("PlayerSelvane"), fire_(ServerSelvaneBulletSub1::Fire::Read()) {}
    uint8_t GetPlayerKind() const override { return kKind; }
    // Sub1 the firewall, Sub2 the Ambrin's call with her MobHPUp level; the Spell refills her MP,
    // heals her own Ambrins to full and starts its effect on her.
    ReferencePtr<Game::ServerBullet> CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level) override;

private:
    void CastSpell(const Game::BulletParameter& set);

    ServerSelvaneBulletSub1::Fire fire_;
};

}  // namespace KwM::Player
