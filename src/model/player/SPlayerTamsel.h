#pragma once

#include <cstdint>

#include "model/player/ServerHeroine.h"
#include "model/server/ServerBullet.h"

namespace KwM::Player {

// Sub1, the reaping field (bullet kind 65): after its delay (Ex2 ticks) it hits the hostile enemies
// within its Radius once each for its unscaled Attack, and every kill gives Tamsel Ex1 x (1 + 0.2 x
// level) MP, up to her maximum.
class SPlayerTamselBulletSub1 : public Game::ServerBullet {
public:
    static constexpr uint8_t kKind = 65;

    SPlayerTamselBulletSub1(const Game::BulletParameter& set, int32_t level);
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;
    void OnHit(Game::SCharactor& character) override;

private:
    float fieldRadius_ = 0.0f;
    int32_t delay_ = 0;
    float mpPerKill_ = 0.0f;
};

// What Sub2 and the Spell share: they raise zombie fairies on the players' side, each with
// (1 + 0.2 x level) times the HP that her MobHPUp gives it, under the cap of eight for each Tamsel.
class SPlayerTamselRaiser : public Game::ServerBullet {
public:
    static constexpr int32_t kFairiesPerTamsel = 8;
    static constexpr float kScatter = 64.0f;  // how far from its point a fairy may be put

protected:
    SPlayerTamselRaiser(int32_t level, int32_t summonLevel) : level_(level), summonLevel_(summonLevel) {}

    // One fairy at (pointX, pointZ) or on rings around it; none when no point near it is free.
    void Raise(float pointX, float pointZ);

private:
    int32_t level_ = 0;
    int32_t summonLevel_ = 0;
};

// Sub2 (bullet kind 66): one fairy where it stands, on its first tick.
class SPlayerTamselBulletSub2 : public SPlayerTamselRaiser {
public:
    static constexpr uint8_t kKind = 66;

    SPlayerTamselBulletSub2(const Game::BulletParameter& set, int32_t level, int32_t summonLevel);
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;
};

// The Spell (bullet kind 67): four fairies, one every 20 ticks from its first, 32 from it at 0, 60,
// 120 and 180 degrees.
class SPlayerTamselBulletSpell : public SPlayerTamselRaiser {
public:
    static constexpr uint8_t kKind = 67;
    static constexpr int32_t kRaiseInterval = 20;
    static constexpr int32_t kFairies = 4;
    static constexpr float kRingRadius = 32.0f;

    SPlayerTamselBulletSpell(const Game::BulletParameter& set, int32_t level, int32_t summonLevel);
    uint8_t GetBulletKind() const override { return kKind; }
    void Update() override;
};

// Heroine kind 20 in the server world. She starts every stage with no MP.
class SPlayerTamsel : public ServerHeroine {
public:
    static constexpr uint8_t kKind = 20;

    SPlayerTamsel() : ServerHeroine("PlayerTamsel") { mp = 0.0f; }
    uint8_t GetPlayerKind() const override { return kKind; }
    ReferencePtr<Game::ServerBullet> CreateBullet(int32_t type, const Game::BulletParameter& set, int32_t level) override;
};

}  // namespace KwM::Player
