#pragma once

#include <cstdint>
#include <string>

#include "model/player/ServerHeroine.h"
#include "model/server/SCharactorAffecter.h"

namespace KwM::Player {

// A blast that waits its delay (Ex2 ticks) and then hurts every hostile enemy within its radius
// once and keeps Ashve's HP full for the rest of its lifetime; it touches nothing itself. It acts
// only when her heroine is there at that tick, and never when the delay is beyond its lifetime.
class SPlayerAshveBlast : public Game::ServerBullet {
public:
    void Update() override;

protected:
    SPlayerAshveBlast(const Game::BulletParameter& set, int32_t level, std::string holdName);

    // The centre of the blast, from the heroine's place or the bullet's own.
    virtual void Centre(const Game::SPlayer& heroine, float& centreX, float& centreZ) const = 0;
    // What the blast costs beyond that.
    virtual void OnBlast() {}

private:
    void Blast(Game::SPlayer& heroine);

    float blastRadius_ = 0.0f;
    int32_t delay_ = 0;
    std::string holdName_;
};

// Sub1 (bullet kind 61): the blast around Ashve herself, which costs the players Ex1 life.
class SPlayerAshveBulletSub1 : public SPlayerAshveBlast {
public:
    static constexpr uint8_t kKind = 61;

    SPlayerAshveBulletSub1(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }

protected:
    void Centre(const Game::SPlayer& heroine, float& centreX, float& centreZ) const override;
    void OnBlast() override;

private:
    int32_t lifeCost_ = 0;
};

// The Spell (bullet kind 63): the blast where the bullet stands.
class SPlayerAshveBulletSpell : public SPlayerAshveBlast {
public:
    static constexpr uint8_t kKind = 63;

    SPlayerAshveBulletSpell(const Game::BulletParameter& set, int32_t level)
        : SPlayerAshveBlast(set, level, "__PlayerAshvelSpell")
    {
    }
    uint8_t GetBulletKind() const override { return kKind; }

protected:
    void Centre(const Game::SPlayer&, float& centreX, float& centreZ) const override
    {
        centreX = x;
        centreZ = z;
    }
};

// The empty bullet that marks her power-up (bullet kind 62): it touches nothing and lasts as long
// as the power-up it came with, so that repeated power-ups do not pile up for the rest of the
// battle.
class SPlayerAshveBulletSub2 : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 62;

    explicit SPlayerAshveBulletSub2(int32_t frames) { lifetime = frames; }
    uint8_t GetBulletKind() const override { return kKind; }
};

// Keeps its owner's HP at its maximum on every tick.
class SPlayerAshveSub1Affecter : public Game::SCharactorAffecter {
public:
    void Apply(Game::SCharactor& owner) override { owner.hp = owner.maxHp; }
};

// The power-up on Ashve (shown on the clients, whose effect of type 9 follows it): on every tick
// her working attack multiplier and speed grow by the Attack and Speed of her Sub2 set, and on
// every 15th tick of her own she loses Ex1 HP.
class SPlayerAshveSub2Affecter : public Game::SCharactorAffecter {
public:
    static constexpr uint8_t kVisualType = 13;
    static constexpr uint8_t kObjectType = 9;
    static constexpr int32_t kCostPeriod = 15;

    SPlayerAshveSub2Affecter(float attackBonus, float speedBonus, float hpCost)
        : SCharactorAffecter(0, kVisualType, kObjectType), attackBonus_(attackBonus), speedBonus_(speedBonus),
          hpCost_(hpCost)
    {
    }
    void Apply(Game::SCharactor& owner) override;

private:
    float attackBonus_ = 0.0f;
    float speedBonus_ = 0.0f;
    float hpCost_ = 0.0f;
};

// Heroine kind 19 in the server world.
class SPlayerAshve : public ServerHeroine {
public:
    static constexpr uint8_t kKind = 19;
    static constexpr const char* kPowerUpName = "__PlayerAshvelSub2";

    SPlayerAshve() : ServerHeroine("PlayerAshve") {}
    uint8_t GetPlayerKind() const override { return kKind; }
    // Sub2 powers her up and gives back the empty bullet that marks it.
    ReferencePtr<Game::ServerBullet> CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level) override;
};

}  // namespace KwM::Player
